// A fresh Director on the manual clock for each test, with a running scene; every global is torn down
// afterwards, so no node, action, schedule or cached picture leaks from one test into the next.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/GlobalState.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Director* director = Director::getInstance();
        director->setManualClock(true);
        director->setDrawEnabled(false);
        scene = Scene::create();
        director->runWithScene(scene);
        step(0);  // the scene swap happens at the start of a frame
    }

    void TearDown() override { GlobalState::shutdown(); }

    /// Runs `frames` frames of `dt` seconds each.
    static void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(dt);
    }

    Scene* scene = nullptr;  // owned by the Director
};

}  // namespace engine::testing
