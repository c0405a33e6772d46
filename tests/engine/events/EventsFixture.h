// A running scene on a manual-clock Director, and listeners that write what they hear into `heard`.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/GlobalState.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"

// Gives a test a scene that is already running, helpers to put nodes and recording listeners on
// it, and touches sent in through the view. Handlers append to `heard`, so comparing that vector
// checks both who was called and in what order.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->setManualClock(true);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        // Listeners hear nothing while their scene is not running, so one frame is stepped here
        // and tests can send touches straight away.
        director->mainLoop(1.0f / 60);
    }
    // Goes through GlobalState and not through `director`, because a test may already have called
    // Director::destroyInstance() and left that pointer dangling.
    void TearDown() override { engine::GlobalState::shutdown(); }

    engine::EventDispatcher* dispatcher() const { return director->getEventDispatcher(); }
    engine::GLView* view() const { return director->getOpenGLView(); }

    engine::Node* addNode(engine::Node* parent, int z = 0) {
        engine::Node* node = engine::Node::create();
        parent->addChild(node, z);
        return node;
    }

    /// A one-by-one listener on `node` (fixed priority when node is null and priority is given) that
    /// records "name:phase" and answers `claim` to began.
    engine::EventListenerTouchOneByOne* listen(engine::Node* node, const std::string& name, bool claim = true,
                                               bool swallow = false, int fixedPriority = 0) {
        auto* l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are copied since the handler outlives this call; `this` is enough for
        // `heard`, which lives as long as the fixture.
        l->onTouchBegan = [this, name, claim](engine::Touch*, engine::Event*) {
            heard.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](engine::Touch*, engine::Event*) { heard.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](engine::Touch*, engine::Event*) { heard.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](engine::Touch*, engine::Event*) { heard.push_back(name + ":cancelled"); };
        if (node) {
            dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        } else {
            // A null node needs a non-zero priority: the default of 0 is rejected with an abort.
            dispatcher()->addEventListenerWithFixedPriority(l, fixedPriority);
        }
        return l;
    }

    // No move is sent, so a claiming listener from listen() records just began and ended.
    void tap(int id = 1) {
        view()->handleTouchBegin(id, engine::Vec2(100, 100));
        view()->handleTouchEnd(id, engine::Vec2(100, 100));
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;
