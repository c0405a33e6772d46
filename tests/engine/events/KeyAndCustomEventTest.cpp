/*
 * Covers key events and named custom events on the fixture's running scene. Keys enter through the
 * view as plain numbers and reach listeners as key codes, from the top node down and past paused
 * nodes. Custom events go straight to the dispatcher by name, carrying an optional raw pointer,
 * and a listener can stop them on the way.
 */
#include "EventsFixture.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"

using namespace engine;
using KeyCode = EventKeyboard::KeyCode;

TEST_F(EventsTest, BackAndMenuKeysArriveFromTheViewAsCodes6And18) {
    // The flag is true for a press and false for a release, so one list shows both kinds in order.
    std::vector<std::pair<bool, int>> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&keys](KeyCode code, Event*) { keys.emplace_back(true, static_cast<int>(code)); };
    l->onKeyReleased = [&keys](KeyCode code, Event*) { keys.emplace_back(false, static_cast<int>(code)); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);

    view()->handleKey(6, true);
    view()->handleKey(6, false);
    // A release with no press before it is still delivered.
    view()->handleKey(18, false);
    EXPECT_EQ(keys, (std::vector<std::pair<bool, int>>{{true, 6}, {false, 6}, {false, 18}}));
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_MENU), 18);
}

TEST_F(EventsTest, KeyboardListenersFollowTheSameOrderAndSkipRules) {
    // Lies between top and scene in draw order, so its absence from the result can only come from
    // being paused.
    Node* paused = addNode(scene);
    paused->pause();
    Node* top = addNode(scene);
    auto listenKeys = [&](Node* node, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name](KeyCode, Event*) { heard.push_back(name); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    listenKeys(scene, "scene");
    listenKeys(paused, "paused");
    listenKeys(top, "top");
    view()->handleKey(static_cast<int>(KeyCode::KEY_BACK), false);
    EXPECT_EQ(heard, (Heard{"top", "scene"}));
}

TEST_F(EventsTest, CustomEventsReachListenersOfTheirNameWithTheUserData) {
    int payload = 42;
    std::vector<std::string> got;
    // Builds a handler that writes who heard the event, its name and its number, with -1 standing
    // for no user data.
    auto note = [&got](const char* who) {
        return [&got, who](EventCustom* e) {
            got.push_back(std::string(who) + " " + e->getEventName() + " " +
                          std::to_string(e->getUserData() ? *static_cast<int*>(e->getUserData()) : -1));
        };
    };
    dispatcher()->addCustomEventListener("score", note("fixed"));
    dispatcher()->addCustomEventListener("other", note("other"));
    dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerCustom::create("score", note("node")), scene);

    // A pointer to a local is enough, because the handlers run before this call returns.
    dispatcher()->dispatchCustomEvent("score", &payload);
    dispatcher()->dispatchCustomEvent("score");
    // The node's listener was added last but comes first: listeners added by name alone run after
    // those of the scene graph.
    EXPECT_EQ(got, (Heard{"node score 42", "fixed score 42", "node score -1", "fixed score -1"}));

    got.clear();
    // Removes both kinds of listener for the name, the one on the node included.
    dispatcher()->removeCustomEventListeners("score");
    dispatcher()->dispatchCustomEvent("score", &payload);
    dispatcher()->dispatchCustomEvent("other", &payload);
    EXPECT_EQ(got, Heard{"other other 42"});
}

TEST_F(EventsTest, StopPropagationKeepsTheEventFromLaterListeners) {
    dispatcher()->addCustomEventListener("go", [this](EventCustom* e) {
        heard.push_back("first");
        e->stopPropagation();
    });
    // Registered second, so it would run after the one that stops the event.
    dispatcher()->addCustomEventListener("go", [this](EventCustom*) { heard.push_back("second"); });
    dispatcher()->dispatchCustomEvent("go");
    EXPECT_EQ(heard, Heard{"first"});
}
