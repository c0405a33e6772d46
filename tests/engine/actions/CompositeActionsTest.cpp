/*
 * Drives combined actions (sequences, spawns, finite and endless repeats) frame by frame on the
 * fixture's manual clock and checks what they left behind: positions, callback counts and the
 * number of actions still running. A test hangs a fresh node on the running scene, gives it a
 * composite, steps the Director and then reads the node. Frame lengths range from 1/60 s to
 * several seconds, so a composite has to hand time left over by one child to the next within a
 * single frame. Callbacks write to locals of the test by reference, so a composite must have ended
 * or been stopped before those locals go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;
using CompositeActions = engine::testing::DirectorFixture;

namespace {
// The returned pointer is borrowed: the parent keeps the node alive. A test that reads a node
// after it has left its parent needs a RefPtr of its own.
Node* addNode(Node* parent) {
    Node* node = Node::create();
    parent->addChild(node);
    return node;
}
}  // namespace

TEST_F(CompositeActions, SequenceOfTwoHalfSecondMovesEndsOnTheLastFrameOfASecond) {
    Node* node = addNode(scene);
    Action* seq =
        node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 50))));
    // Thirty frames come to about 0.5 s, the boundary between the two moves.
    step(1.0f / 60, 30);
    EXPECT_EQ(node->getPositionX(), 100);  // the first move ended exactly
    // Y gets a tolerance because a rounding surplus in the summed frame times would already belong
    // to the second move.
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    // 59 frames are about 0.983 s, so the sequence must still be running.
    step(1.0f / 60, 29);
    EXPECT_FALSE(seq->isDone());
    step(1.0f / 60);  // sixty float frames sum to a hair under 1 s: still the last frame
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, InstantsFireOnceAtTheirTimeAlsoWhenOneFrameSpansSeveralChildren) {
    std::vector<std::string> log;
    // `what` is captured by value and points at a string literal, so it stays valid when the
    // callback runs frames later.
    auto mark = [&log](const char* what) { return CallFunc::create([&log, what] { log.push_back(what); }); };
    Node* node = addNode(scene);
    node->runAction(Sequence::create(mark("a"), DelayTime::create(0.5f), mark("b"), MoveBy::create(0.5f, Vec2(10, 0)),
                                     mark("c"), Place::create(Vec2(-1, -1)), mark("d")));
    // The timeline is a at 0 s, b at 0.5 s, then c, Place and d at 1 s. Frames of 0.25 s are exact
    // in binary, so two of them reach 0.5 s without rounding.
    step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));  // b is due at 0.5 s exactly
    step(5.0f);                                            // one long frame runs the rest in order
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    // Place has to run after the move's last update; the other way round, the move would shift the
    // node off (-1, -1).
    EXPECT_EQ(node->getPosition(), Vec2(-1, -1));
    step(1.0f);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(CompositeActions, ACallbackThatRemovesTheTargetEndsTheSequenceSafely) {
    int after = 0;
    Node* node = addNode(scene);
    // The move lasts 0.1 s, so in a 1 s frame the removal and the callback behind it fall due
    // together. The sequence has to notice between children that its target was removed.
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)),
                                     CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                     CallFunc::create([&after] { ++after; }), MoveBy::create(1.0f, Vec2(5, 0))));
    step(1.0f);  // the node is freed at the end of this frame; the rest of the sequence must not run
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);
    step(1.0f);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);

    Node* fading = addNode(scene);
    // RemoveSelf takes the node from its parent, and this reference keeps it readable for the
    // checks below.
    RefPtr<Node> watch(fading);
    fading->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create()));
    // The fade is over after two frames; the third shows that nothing restarts or lingers.
    step(0.1f, 3);
    EXPECT_EQ(fading->getParent(), nullptr);
    EXPECT_EQ(fading->getOpacity(), 0);
    EXPECT_EQ(fading->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, StoppingASequenceStopsItsRunningChild) {
    Node* node = addNode(scene);
    Action* seq = node->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(1.0f, Vec2(100, 0))));
    // The delay uses 0.1 s, which leaves 0.25 s of the move: x is 25. Had the child survived
    // stopAction, the next second would carry it to 100.
    step(0.35f);
    node->stopAction(seq);
    step(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, SpawnRunsChildrenSideBySideAndEndsEachAtItsOwnTime) {
    Node* node = addNode(scene);
    int calls = 0;
    node->runAction(Spawn::create(MoveBy::create(1.0f, Vec2(100, 0)), ScaleTo::create(0.5f, 3.0f),
                                  CallFunc::create([&calls] { ++calls; })));
    // A quarter second is half of the scale's 0.5 s, so the scale is midway from 1 to 3, while the
    // move is at a quarter of 100. The instant fires in this first frame.
    step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    step(0.5f);  // jumps past the end of the scale
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75);
    step(0.25f);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(calls, 1);

    // The reverse keeps the timing mirrored: the short child now runs in the second half.
    Node* other = addNode(scene);
    // Reversed, the y move waits 0.5 s and then covers -10 in the remaining 0.5 s, so both
    // children still end together at 1 s.
    other->runAction(Spawn::create(MoveBy::create(1.0f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 10)))->reverse());
    step(0.5f);
    EXPECT_FLOAT_EQ(other->getPositionY(), 0);
    step(0.5f);
    EXPECT_EQ(other->getPosition(), Vec2(-100, -10));
}

TEST_F(CompositeActions, RepeatCountsExactly) {
    // One repetition takes 0.25 s, so three take 0.75 s. The cases reach that with 45 short
    // frames, overshoot it slightly with 8 x 0.1 s, and pass it in a single frame.
    struct Case {
        float dt;
        int frames;
    } cases[] = {{1.0f / 60, 45}, {0.1f, 8}, {10.0f, 1}};  // a long frame still runs every repetition
    for (const Case& c : cases) {
        Node* node = addNode(scene);
        int runs = 0;
        node->runAction(Repeat::create(
            Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&runs] { ++runs; })), 3));
        step(c.dt, c.frames);
        EXPECT_EQ(runs, 3) << "dt " << c.dt;
        EXPECT_FLOAT_EQ(node->getPositionX(), 30) << "dt " << c.dt;
        // A further second must not start a fourth repetition.
        step(1.0f);
        EXPECT_EQ(runs, 3) << "dt " << c.dt;
    }

    // Instant actions repeat too, all in the one frame that runs them.
    Node* node = addNode(scene);
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&calls] { ++calls; }), 4));
    step(0.1f);
    EXPECT_EQ(calls, 4);
    // Without an inner action there is nothing to repeat, so create gives null.
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

TEST_F(CompositeActions, RepeatForeverNeverFinishesAndCarriesLeftoverTime) {
    Node* node = addNode(scene);
    int laps = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1.0f, Vec2(10, 0)), CallFunc::create([&laps] { ++laps; }))));
    step(0.75f, 4);  // 3 s: three laps exactly
    EXPECT_EQ(laps, 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    // The total is now 5.5 s: five laps add 50 and the open half lap adds 5. Dropping the leftover
    // at a lap's end would leave x short of 55.
    step(2.5f);  // one frame spanning two and a half laps
    EXPECT_EQ(laps, 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 55);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The action never ends by itself, and its callback refers to the local `laps`, so it is
    // stopped here.
    node->stopAllActions();
    step(1.0f);
    EXPECT_EQ(laps, 5);
}
