// Screens under a scene pushed over theirs (an ad placeholder) and popped again: they wait, paused, and
// go on where they were; they neither start again nor lose what they were waiting for.
#include <gtest/gtest.h>

#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "screens/ProgressTouchDialog.h"
#include "tests/support/GameTestFixture.h"

namespace {

class CoveredScreensTest : public GameTestFixture {};

TEST_F(CoveredScreensTest, TouchGuardTimeOutGoesOnWhereItWasAfterACover) {
    int timeouts = 0;
    ProgressTouchDialog* guard = ProgressTouchDialog::create();
    guard->setTimeoutSeconds(10);
    guard->setTimeoutCallback([&timeouts](engine::Ref*) { ++timeouts; });
    scene()->addChild(guard);
    step(6.0f);
    engine::Director* director = engine::Director::getInstance();
    director->pushScene(engine::Scene::create());
    step(3.0f);
    EXPECT_EQ(timeouts, 0) << "covered: the time-out does not count";
    director->popScene();
    step(3.5f);
    EXPECT_EQ(timeouts, 0);
    step(1.0f);
    EXPECT_EQ(timeouts, 1) << "ten seconds on the stage in all, not ten more after the cover";
}

}  // namespace
