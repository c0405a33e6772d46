/*
 * Feeds the event code a table of misuses and expects each one to end in an assertion failure
 * instead of being quietly tolerated. A row pairs a callable that makes the mistake with the text
 * its abort must print, so a new rule needs just a new row.
 */
#include <functional>
#include <string>
#include <vector>

#include "EventsFixture.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "tests/engine/AssertDeath.h"

using namespace engine;

TEST_F(EventsTest, RegistrationMistakesAreCallerBugsThatAbort) {
    struct Case {
        const char* what;
        std::function<void()> mistake;
        // Matched as a pattern, so brackets and similar characters in a message need escaping.
        const char* message;
    };
    EventListenerTouchOneByOne* registered = listen(scene, "registered");
    const std::vector<Case> cases = {
        {"a listener added twice",
         [&] { dispatcher()->addEventListenerWithSceneGraphPriority(registered, addNode(scene)); }, "registered twice"},
        {"a null listener", [&] { dispatcher()->addEventListenerWithFixedPriority(nullptr, 1); }, "a null listener"},
        {"a scene-graph listener without a node",
         [&] { dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), nullptr); },
         "needs a node"},
        {"fixed priority 0",
         [&] { dispatcher()->addEventListenerWithFixedPriority(EventListenerKeyboard::create(), 0); },
         "fixed priority 0"},
        {"a null event", [&] { dispatcher()->dispatchEvent(nullptr); }, "a null event"},
        {"an observer added twice",
         [&] {
             int target = 0;
             // This first registration is valid. The second differs in its lambda but repeats
             // target and name, and that pair is what may not occur twice.
             NotificationCenter::getInstance()->addObserver(
                 &target, [](Ref*) {}, "ping");
             NotificationCenter::getInstance()->addObserver(
                 &target, [](Ref*) {}, "ping");
         },
         "observes one name twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ASSERT_DEATH(c.mistake(), c.message);
    }
}
