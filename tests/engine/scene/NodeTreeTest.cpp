/*
 * Exercises the life of nodes in a running scene: who owns them, how children are ordered, when
 * enter and exit callbacks run, and what pausing or leaving the stage does to actions and
 * schedules. Nodes come from create() autoreleased, so past the end of a frame they live only
 * while a parent, an action or a RefPtr holds them. The tests build a small tree under the
 * fixture's scene, advance time with step() and compare positions, tick counts or callback logs.
 * The last test covers misuse that must abort.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/services/Scheduler.h"
#include "tests/engine/AssertDeath.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;
using NodeTree = engine::testing::DirectorFixture;

namespace {
// Counts its own destruction so tests can see exactly when ownership ends.
class Probe : public Node {
public:
    // The new probe's single reference is handed to the autorelease pool. The counter must outlive
    // the probe, whose destructor writes through the pointer.
    static Probe* create(int* deaths) {
        auto* p = new Probe(deaths);
        p->init();
        return engine::autoreleased(p);
    }
    ~Probe() override { ++*m_deaths; }

private:
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    int* m_deaths;
};

// With a log, the node records its enter and exit there. The callbacks keep the raw pointer, so
// the log must live until the node has left the stage; the name is captured by copy.
Node* named(const std::string& name, std::vector<std::string>* log = nullptr) {
    Node* node = Node::create();
    node->setName(name);
    if (log) {
        node->setOnEnterCallback([log, name] { log->push_back("enter " + name); });
        node->setOnExitCallback([log, name] { log->push_back("exit " + name); });
    }
    return node;
}
}  // namespace

TEST_F(NodeTree, AutoreleasedNodesLiveWhileOwnedAndDieAtTheEndOfTheFrameOtherwise) {
    int deaths = 0;
    Probe* loose = Probe::create(&deaths);
    Probe* kept = Probe::create(&deaths);
    // This one reference belongs to the pool.
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(loose));
    scene->addChild(kept);
    // One reference from the pool and one from the parent.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    // Even a frame of zero length drains the pool: the loose node loses its only reference, the
    // kept one falls from 2 to 1.
    step(0);
    EXPECT_EQ(deaths, 1);  // the loose one
    EXPECT_EQ(kept->getReferenceCount(), 1u);

    // A running action holds its target, so a removed node with a tween still finishes it.
    kept->runAction(MoveBy::create(1.0f, Vec2(1, 0)));
    // Without cleanup the action survives the removal, and its reference is now the last one.
    kept->removeFromParentAndCleanup(false);
    EXPECT_EQ(deaths, 1);  // still held by its action
    // Stopping the action drops the last reference, so the node is destroyed here and must not be
    // used afterwards.
    kept->stopAllActions();
    EXPECT_EQ(deaths, 2);
}

TEST_F(NodeTree, ChildrenSortByZOrderThenArrivalAndLookUpsSeeOnlyDirectChildren) {
    Node* parent = Node::create();
    scene->addChild(parent);
    const char* names[] = {"a", "b", "c", "d", "e"};
    int zs[] = {1, -1, 0, 0, 1};
    // Tags run from 10 to 14 in the order of the names, so c has 12 and e has 14.
    for (int i = 0; i < 5; ++i) parent->addChild(named(names[i]), zs[i], i + 10);
    parent->reorderChild(parent->getChildByName("c"), 0);  // a reorder counts as a new arrival
    parent->sortAllChildren();
    std::string order;
    for (Node* child : parent->getChildren()) order += child->getName();
    // b comes first with z -1; d and c share 0, with c last since its reorder; a and e share 1 in
    // order of arrival.
    EXPECT_EQ(order, "bdcae");

    EXPECT_EQ(parent->getChildByTag(12)->getName(), "c");
    EXPECT_EQ(parent->getChildByName<Node*>("e")->getTag(), 14);
    // "deep" is a grandchild of the parent, so neither its name nor its tag may be found from
    // there.
    parent->getChildByName("a")->addChild(named("deep"), 0, 99);
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    EXPECT_EQ(parent->getChildByName(""), nullptr);
}

TEST_F(NodeTree, EnterRunsParentFirstAndExitChildrenFirst) {
    std::vector<std::string> log;
    Node* parent = named("parent", &log);
    Node* child = named("child", &log);
    parent->addChild(child);
    child->addChild(named("grandchild", &log));
    EXPECT_TRUE(log.empty());  // nothing runs off stage
    EXPECT_FALSE(child->isRunning());

    // The scene is already running, so attaching the root of the finished subtree makes all three
    // nodes enter at once.
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "enter grandchild"}));
    EXPECT_TRUE(child->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit grandchild", "exit child", "exit parent"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTree, RemovalIsSafeWhenAnExitCallbackChangesTheChildren) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* first = named("first");
    Node* second = named("second");
    parent->addChild(first);
    parent->addChild(second);
    // Removing `second` removes `first`, which stands before it in the list.
    second->setOnExitCallback([first] { first->removeFromParent(); });
    // The callback shortens the list in the middle of the removal: `second` moves from index 1 to
    // 0, so an index found before the callback would no longer be valid.
    parent->removeChild(second);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    Node* selfRemoving = named("self");
    parent->addChild(selfRemoving);
    // This node takes itself out while removeAllChildren() is at work; the other child must still
    // be removed, and neither twice.
    selfRemoving->setOnExitCallback([selfRemoving] { selfRemoving->removeFromParent(); });
    parent->addChild(named("other"));
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTree, RemoveWithCleanupStopsActionsAndSchedulesWithoutItTheyWaitOffStage) {
    int ticks = 0;
    Node* cleaned = Node::create();
    Node* kept = Node::create();
    for (Node* n : {cleaned, kept}) {
        scene->addChild(n);
        n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
        n->schedule([&ticks](float) { ++ticks; }, "tick");
    }
    // The references keep both nodes readable after removal, when the scene no longer holds them.
    RefPtr<Node> holdCleaned(cleaned), holdKept(kept);
    step(0.25f);
    // One frame, one tick from each of the two nodes.
    EXPECT_EQ(ticks, 2);
    cleaned->removeFromParent();
    kept->removeFromParentAndCleanup(false);
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(cleaned->isScheduled("tick"));
    step(0.25f);
    // The count stands still for two reasons: the schedule of `cleaned` is gone, that of `kept` is
    // only waiting.
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 25);  // still, while off stage

    scene->addChild(kept);
    step(0.25f);
    // Only `kept` ticks again, and its move goes on from 25 to 50 without counting the time spent
    // off stage.
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 50);
    EXPECT_FLOAT_EQ(cleaned->getPositionX(), 25);
}

// A scene pushed over this one and popped again: leaving the stage and coming back gives back only
// what leaving took; a target held still from outside stays still.
TEST_F(NodeTree, ComingBackOnStageDoesNotResumeWhatWasPausedBefore) {
    int ticks = 0;
    Node* held = Node::create();
    Node* free = Node::create();
    for (Node* n : {held, free}) {
        scene->addChild(n);
        n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
        n->schedule([&ticks](float) { ++ticks; }, "tick");
    }
    Director* director = Director::getInstance();
    // Actions and schedules are paused in separate places, so holding a node still from outside
    // takes both calls.
    director->getActionManager()->pauseTarget(held);
    director->getScheduler()->pauseTarget(held);
    RefPtr<Scene> covered(scene);
    director->pushScene(Scene::create());
    step(0.25f);
    director->popScene();
    step(0.25f);
    EXPECT_FLOAT_EQ(held->getPositionX(), 0) << "still held";
    EXPECT_FLOAT_EQ(free->getPositionX(), 25) << "stood still while covered, then went on";
    // The single tick comes from `free` in the frame after the pop; the schedule of `held` is
    // still paused.
    EXPECT_EQ(ticks, 1);
    // Only the actions are resumed. The move starts from its beginning and covers 100 * 0.25 = 25.
    director->getActionManager()->resumeTarget(held);
    step(0.25f);
    EXPECT_FLOAT_EQ(held->getPositionX(), 25);
}

TEST_F(NodeTree, PausedNodeStandsStillAndContinuesAfterResume) {
    int ticks = 0;
    Node* node = Node::create();
    Node* child = Node::create();
    node->addChild(child);
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->schedule([&ticks](float) { ++ticks; }, 0.25f, "tick");
    child->runAction(MoveBy::create(1.0f, Vec2(0, 100)));
    step(0.25f);
    node->pause();
    // Four frames of 0.25 s bring the child to 1.25 s in all, past the end of its one-second move,
    // so it stops at 100.
    step(0.25f, 4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(child->getPositionY(), 100);  // pause is per node, children go on

    // Work added while paused waits too, and a paused node stays paused when it re-enters.
    node->runAction(MoveBy::create(0.25f, Vec2(0, 10)));
    // Removal without cleanup keeps the actions and the schedule, so the paused state can be
    // checked after re-entry.
    node->removeFromParentAndCleanup(false);
    scene->addChild(node);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_EQ(node->getPositionY(), 0);

    node->resume();
    step(0.25f);
    // Both moves advance in the same frame: x goes from 25 to 50, and the quarter-second move
    // added during the pause completes its 10 in y.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeTree, OpacityAndColourDoNotCascadeUnlessEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(0);
    parent->setColor(Color3B::BLACK);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    // The fade runs on the parent alone; the child's own opacity must stay untouched, not just the
    // displayed one.
    parent->runAction(FadeTo::create(0.5f, 0));
    step(0.5f);
    EXPECT_EQ(child->getOpacity(), 255);

    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // With the cascade on, the two opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

namespace {
// Starts a tween from its own destructor, as a careless exit animation would.
class TweensWhileDying : public Node {
public:
    static TweensWhileDying* create() { return engine::autoreleased(new TweensWhileDying()); }
    // By the time the destructor runs, the last reference is gone, so an action started here could
    // not keep its target alive.
    ~TweensWhileDying() override { runAction(MoveBy::create(1.0f, Vec2(1, 0))); }
};
}  // namespace

// Each entry pairs a mistake with the text its abort must report. The mistakes are stored as
// functions so that they run only inside the death check, one at a time.
TEST_F(NodeTree, TreeAndActionMistakesAreCallerBugsThatAbort) {
    struct Case {
        const char* what;
        std::function<void()> mistake;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a child that already has a parent",
         [&] {
             Node* child = named("child");
             scene->addChild(child);
             Node::create()->addChild(child);
         },
         "already has a parent"},
        {"a node under itself",
         [] {
             Node* node = Node::create();
             node->addChild(node);
         },
         "added under itself"},
        {"a node under its own child",
         [] {
             Node* root = Node::create();
             Node* child = Node::create();
             root->addChild(child);
             // This would close a loop in which each node is both ancestor and descendant of the
             // other.
             child->addChild(root);
         },
         "added under itself"},
        {"an action run on a released node",
         [] {
             TweensWhileDying::create();
             // Clearing the pool drops the only reference, which runs the destructor and with it
             // the forbidden runAction().
             AutoreleasePool::getInstance()->clear();
         },
         "an action run on a released node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ASSERT_DEATH(c.mistake(), c.message);
    }
}
