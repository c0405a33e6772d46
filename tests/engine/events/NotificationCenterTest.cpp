/*
 * Checks how notifications reach observers when the observer list changes during a post, when a
 * target drops its registrations, and when an observer is limited to one sender. Observers are
 * identified by the address of a local int, whose value is never used, and their callbacks write
 * to the fixture's `heard`.
 */
#include "EventsFixture.h"
#include "engine/events/NotificationCenter.h"

using namespace engine;

namespace {
NotificationCenter* centre() {
    return NotificationCenter::getInstance();
}
}  // namespace

TEST_F(EventsTest, ObserversChangedDuringAPostCountFromTheNextPost) {
    int a = 0, b = 0, c = 0, self = 0;
    centre()->addObserver(
        &a,
        [&](Ref*) {
            heard.push_back("a");
            // Takes effect within the running post: b is registered before self, yet is not
            // called. The addition of c below waits for the next post.
            centre()->removeObserver(&b, "ping");
            centre()->addObserver(
                &c, [&](Ref*) { heard.push_back("c"); }, "ping");
        },
        "ping");
    centre()->addObserver(
        &b, [&](Ref*) { heard.push_back("b"); }, "ping");
    // Removes itself mid-call; the callback's captured string must survive until it returns.
    std::string name = "self, with a name long enough to live on the heap";
    centre()->addObserver(
        &self,
        [&, name](Ref*) {
            centre()->removeAllObservers(&self);
            heard.push_back(name.substr(0, 4));
        },
        "ping");

    centre()->postNotification("ping");
    EXPECT_EQ(heard, (Heard{"a", "self"}));
    heard.clear();
    // Without this, the second post would run a's callback again and add c to "ping" twice, which
    // aborts.
    centre()->removeObserver(&a, "ping");
    centre()->postNotification("ping");
    EXPECT_EQ(heard, Heard{"c"});
}

TEST_F(EventsTest, RemoveAllObserversOfATargetLeavesTheOthers) {
    int bar = 0, label = 0;
    centre()->addObserver(
        &bar, [&](Ref*) { heard.push_back("bar gold"); }, "UpdateGold");
    centre()->addObserver(
        &bar, [&](Ref*) { heard.push_back("bar lang"); }, "notify_language");
    centre()->addObserver(
        &label, [&](Ref*) { heard.push_back("label lang"); }, "notify_language");

    // The result counts registrations, not targets: bar had one under each of two names, and the
    // repeated call finds none left.
    EXPECT_EQ(centre()->removeAllObservers(&bar), 2);
    EXPECT_EQ(centre()->removeAllObservers(&bar), 0);
    centre()->postNotification("UpdateGold");
    centre()->postNotification("notify_language");
    EXPECT_EQ(heard, Heard{"label lang"});
}

TEST_F(EventsTest, SenderFilteredObserverHearsOnlyPostsOfThatObject) {
    int any = 0, filtered = 0;
    Node* sender = Node::create();
    Node* other = Node::create();
    centre()->addObserver(
        &any, [&](Ref* o) { heard.push_back(o == sender ? "any:sender" : "any:other"); }, "n");
    centre()->addObserver(
        &filtered, [&](Ref*) { heard.push_back("filtered"); }, "n", sender);
    centre()->postNotification("n", sender);
    centre()->postNotification("n", other);
    centre()->postNotification("n");
    // The post without an object still reaches the unfiltered observer, which records "any:other"
    // because what it gets is not `sender`; the filtered one hears just the first post.
    EXPECT_EQ(heard, (Heard{"any:sender", "filtered", "any:other", "any:other"}));
}
