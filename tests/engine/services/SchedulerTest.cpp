/*
 * Drives the scheduler frame by frame with chosen time steps and checks which callbacks run, in
 * which frame and with what dt. Most tests schedule through a node in the fixture's scene; others
 * use the Director's scheduler with plain addresses as targets. The later tests cover the time a
 * loop may wait before the next frame has work, at the scheduler and then at the Director.
 * Callbacks often hold references to a test's locals, so they are removed or finished before those
 * locals are used again or go away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/Scheduler.h"
#include "tests/engine/AssertDeath.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;

namespace {
// Adds one node to the scene that DirectorFixture provides, as the target for the callbacks.
class Schedules : public engine::testing::DirectorFixture {
protected:
    void SetUp() override {
        // The base has to run first, because scene is used right below.
        DirectorFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }

    Node* node = nullptr;
    std::vector<float> calls;  // the dt each call received
    // Callbacks made here hold the fixture pointer and append to the same list, so calls mixes the
    // runs of all of them in the order they happen.
    SchedulerFunc record() {
        return [this](float dt) { calls.push_back(dt); };
    }
};
}  // namespace

TEST_F(Schedules, IntervalRepeatAndDelayCountFromTheNextFrame) {
    // The repeat count is the number of runs after the first, so 2 gives three runs. With a delay
    // of 0.75 s and an interval of 1 s, the first run falls in frame 3 (3 * 0.25) and the second
    // in frame 7 (0.75 + 1.0 = 1.75 s).
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<int> callFrames;  // 1-based frames of 0.25 s, over 12 frames
    } cases[] = {
        {"every frame", 0, Scheduler::REPEAT_FOREVER, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"every 0.5 s", 0.5f, Scheduler::REPEAT_FOREVER, 0, {2, 4, 6, 8, 10, 12}},
        {"three runs", 0.5f, 2, 0, {2, 4, 6}},
        {"after a delay", 1.0f, 1, 0.75f, {3, 7}},
        {"once", 0, 0, 1.0f, {4}},
    };
    for (const Case& c : cases) {
        std::vector<int> frames;
        int frame = 0;
        // The callback reads frame by reference while the loop below counts it up. It is 0 at this
        // point, so a run made by schedule() itself would show as frame 0.
        node->schedule([&](float) { frames.push_back(frame); }, c.interval, c.repeat, c.delay, c.name);
        for (frame = 1; frame <= 12; ++frame) step(0.25f);
        EXPECT_EQ(frames, c.callFrames) << c.name;
        // The callback refers to frames and frame, which end with this round of the loop.
        node->unscheduleAllCallbacks();
    }

    node->scheduleOnce(record(), 0.5f, "once");
    step(0.5f);
    // A second half second, in which a repeating callback would have run again.
    step(0.5f);
    EXPECT_EQ(calls, (std::vector<float>{0.5f}));
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(Schedules, ACallbackRunsAtMostOncePerFrameAndGetsTheTimeSinceItsLastRun) {
    node->schedule(record(), 0.1f, "fast");
    step(1.0f);  // ten intervals' worth, one call
    EXPECT_EQ(calls, (std::vector<float>{1.0f}));
    step(0.05f);
    step(0.05f);
    ASSERT_EQ(calls.size(), 2u);
    // The nine intervals missed in the long frame are not made up. Counting starts again after the
    // run, so 0.05 + 0.05 = 0.1 s brings the next one.
    EXPECT_FLOAT_EQ(calls[1], 0.1f);
}

TEST_F(Schedules, KeysAreIndependentAndUnscheduleRemovesOneOrAll) {
    int a = 0, b = 0;
    node->schedule([&a](float) { ++a; }, "a");
    node->schedule([&b](float) { ++b; }, "b");
    node->schedule([&a](float) { a += 100; }, 1.0f, "a");  // same key: only the timing changes
    step(0.5f);
    // The interval of a is now 1 s, so half a second is not enough. One step later a is 1 and not
    // 100, which proves that the first function was kept.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    step(0.5f);
    EXPECT_EQ(a, 1);
    node->unschedule("a");
    EXPECT_FALSE(node->isScheduled("a"));
    EXPECT_TRUE(node->isScheduled("b"));
    step(1.0f);
    EXPECT_EQ(a, 1);
    // b runs once per step whatever its length: two steps of 0.5 s and one of 1 s make 3.
    EXPECT_EQ(b, 3);
    node->unscheduleAllCallbacks();
    step(1.0f);
    EXPECT_EQ(b, 3);
}

TEST_F(Schedules, ChangesFromInsideCallbacksAreSafe) {
    int self = 0, victim = 0, spawned = 0;
    node->schedule(
        [&](float) {
            ++self;
            node->unschedule("self");
            node->unschedule("victim");  // scheduled after this one: must not run later this frame
            node->schedule([&spawned](float) { ++spawned; }, "spawned");
        },
        "self");
    node->schedule([&victim](float) { ++victim; }, "victim");
    step(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(spawned, 0);  // scheduled during the frame: first runs in the next one
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(self, 1);
    // Three frames have passed and the first does not count, which leaves two runs. self removed
    // itself in the first frame and stays at 1.
    EXPECT_EQ(spawned, 2);

    // A one-shot callback may schedule its own key again.
    int rounds = 0;
    // A named std::function lets the lambda pass itself on by reference, so it must outlive the
    // scheduled runs. The third round schedules nothing more, and rounds stays at 3 in the frames
    // that follow.
    std::function<void(float)> again = [&](float) {
        if (++rounds < 3) node->scheduleOnce(again, 0, "again");
    };
    node->scheduleOnce(again, 0, "again");
    step(0.1f, 5);
    EXPECT_EQ(rounds, 3);
}

TEST_F(Schedules, UpdateRunsEveryFrameByPriorityAndPausedTargetsWait) {
    std::vector<std::string> order;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Only the addresses matter: they tell the scheduler which target is which.
    int late = 0, early = 0;
    scheduler->scheduleUpdate([&](float) { order.push_back("late"); }, &late, 5, false);
    // Registered second but with the lower priority number, so it runs first.
    scheduler->scheduleUpdate([&](float) { order.push_back("early"); }, &early, -5, false);
    step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));

    scheduler->pauseTarget(&late);
    step(0.1f);
    // Two runs from the first frame and one from early make 3. After the change below only late
    // runs, which makes 4.
    EXPECT_EQ(order.size(), 3u);
    scheduler->resumeTarget(&late);
    scheduler->unscheduleUpdate(&early);
    step(0.1f);
    EXPECT_EQ(order.back(), "late");
    EXPECT_EQ(order.size(), 4u);
    // The scheduler belongs to the Director and outlives this test, while the callback refers to
    // the local order.
    scheduler->unscheduleAllForTarget(&late);
}

namespace {

TEST(SchedulerInvariants, AFrameInsideAFrameOrANegativeStepAborts) {
    EXPECT_ASSERT_DEATH(
        {
            engine::Scheduler scheduler;
            int target = 0;
            scheduler.scheduleUpdate([&scheduler](float) { scheduler.update(0.016f); }, &target, 0, false);
            scheduler.update(0.016f);
        },
        "Scheduler::update called from a scheduled callback");
    EXPECT_ASSERT_DEATH(
        {
            engine::Scheduler scheduler;
            scheduler.update(-1.0f);
        },
        "negative or non-finite");
}

TEST_F(Schedules, AFrameTimeFilterChangesWhatTheFrameRunsWithUntilItsOwnerClearsIt) {
    std::vector<float> seen;
    node->schedule([&seen](float dt) { seen.push_back(dt); }, "seen");
    Director* director = Director::getInstance();
    int owner = 0, other = 0;
    director->setFrameTimeFilter(&owner, [](float dt) { return dt * 2; });
    step(0.1f);
    director->clearFrameTimeFilter(&other);  // not its owner: nothing changes
    step(0.1f);
    // Setting a filter again for the same owner replaces the earlier one. Its -1 is raised to 0,
    // so the callback still runs but no time passes.
    director->setFrameTimeFilter(&owner, [](float) { return -1.0f; });  // never backwards
    step(0.1f);
    director->clearFrameTimeFilter(&owner);
    step(0.1f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 0.2f);
    EXPECT_FLOAT_EQ(seen[1], 0.2f);
    EXPECT_FLOAT_EQ(seen[2], 0.0f);
    EXPECT_FLOAT_EQ(seen[3], 0.1f);
}

TEST_F(Schedules, TheTimeUntilDueIsWhatALoopWithNothingElseToDoMaySleep) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // The argument names a target to leave out of the answer. A negative result means that nothing
    // is due at all, while 0 means the very next frame.
    const void* none = Director::getInstance()->getActionManager();
    EXPECT_LT(scheduler->timeUntilDue(none), 0) << "nothing scheduled";
    node->schedule(record(), 2.0f, "slow");
    node->scheduleOnce(record(), 0.75f, "once");
    step(0.5f);
    // 0.75 - 0.5 = 0.25 s for once, against 2.0 - 0.5 = 1.5 s for slow.
    EXPECT_NEAR(scheduler->timeUntilDue(none), 0.25, 1e-6) << "the soonest, counted from what has passed";
    scheduler->setTimeScale(0.5f);
    // The answer is in real seconds: 0.25 s of scheduler time at half speed takes 0.25 / 0.5 = 0.5
    // s.
    EXPECT_NEAR(scheduler->timeUntilDue(none), 0.5, 1e-6) << "a slower clock makes it later";
    scheduler->setTimeScale(1);
    node->scheduleUpdate();
    EXPECT_EQ(scheduler->timeUntilDue(none), 0) << "a per-frame callback wants every frame";
    EXPECT_LT(scheduler->timeUntilDue(node), 0.3) << "unless it is the one left out";
    node->pause();
    EXPECT_LT(scheduler->timeUntilDue(none), 0) << "a paused target waits for nothing";
    node->resume();
    node->unscheduleUpdate();
    node->schedule(record(), "every frame");
    EXPECT_EQ(scheduler->timeUntilDue(none), 0) << "an interval of 0 is every frame";
}

TEST_F(Schedules, ADirectorThatDrawsOnlyChangesKnowsWhenTheNextFrameHasWork) {
    Director* director = Director::getInstance();
    EXPECT_LT(director->secondsUntilWork(), 0);
    node->scheduleOnce(record(), 1.5f, "later");
    EXPECT_NEAR(director->secondsUntilWork(), 1.5, 1e-6);
    director->requestFrameWithin(0.25);
    EXPECT_NEAR(director->secondsUntilWork(), 1.5, 1e-6) << "asked for during a frame, it counts after it";
    step(0.1f);
    // The frame took 0.1 s off the timer, 1.5 - 0.1 = 1.4, and the request for 0.25 s has lapsed.
    EXPECT_NEAR(director->secondsUntilWork(), 1.4, 1e-6) << "a request holds for one frame only";
    Director::getInstance()->setAfterFrameHook([director] { director->requestFrameWithin(0.25); });
    // A step of 0 ends a frame, and so runs the hook, without moving the timer on.
    step(0);
    EXPECT_NEAR(director->secondsUntilWork(), 0.25, 1e-6) << "a tool asks from the end of every frame";
    Director::getInstance()->setAfterFrameHook(nullptr);
    // One more frame without the hook lets its last request lapse.
    step(0);
    node->runAction(DelayTime::create(1));
    EXPECT_EQ(director->secondsUntilWork(), 0) << "an action runs every frame";
    node->stopAllActions();
    Scheduler::performFunctionInMainThread([] {});
    EXPECT_EQ(director->secondsUntilWork(), 0) << "a task waits for the next frame";
    step(0);
    // The task was done in that frame and the timer still has its 1.4 s, since the steps after the
    // first took no time.
    EXPECT_NEAR(director->secondsUntilWork(), 1.4, 1e-6);
}

}  // namespace
