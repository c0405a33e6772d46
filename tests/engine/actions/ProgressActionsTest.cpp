/*
 * Checks the progress actions by stepping a manual clock and reading the timer's percentage part
 * way and at the end. The fixture builds a fresh scene for each test and tears the engine's
 * globals down after it.
 */
#include <gtest/gtest.h>

#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/base/GlobalState.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct ProgressActions : ::testing::Test {
    void SetUp() override {
        Director::getInstance()->setManualClock(true);
        scene = Scene::create();
        timer = ProgressTimer::create(nullptr);
        scene->addChild(timer);
        Director::getInstance()->runWithScene(scene);
        // A frame of zero length lets the scene become the running one without using up any action
        // time.
        Director::getInstance()->mainLoop(0);
    }
    void TearDown() override { GlobalState::shutdown(); }
    void step(float dt) { Director::getInstance()->mainLoop(dt); }

    Scene* scene = nullptr;
    ProgressTimer* timer = nullptr;
};

}  // namespace

TEST_F(ProgressActions, ProgressToStartsFromThePercentageWhenRun) {
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(1.0f, 80));
    step(0.5f);
    // Half way from 20 to 80: 20 + 60 * 0.5 = 50.
    EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
    step(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 80, 0.01);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressActions, ProgressFromToAndItsReverse) {
    timer->setPercentage(90);
    // The reference keeps the action alive after it has finished, for reverse() and clone() below.
    RefPtr<ProgressFromTo> there(ProgressFromTo::create(2.0f, 10, 50));
    timer->runAction(there.get());
    step(1.0f);
    // The 90 set before has no effect: 10 + 40 * 0.5 = 30.
    EXPECT_NEAR(timer->getPercentage(), 30, 0.01);
    step(1.0f);
    EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
    timer->runAction(there->reverse());
    step(0.5f);
    // A quarter of the way back from 50 to 10: 50 - 40 * 0.25 = 40.
    EXPECT_NEAR(timer->getPercentage(), 40, 0.01);
    auto* copy = there->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
}
