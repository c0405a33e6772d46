/*
 * Drives touches through the view and checks which listeners hear them, in what order and for how
 * long. A begin is offered from the top of the draw order down, and a one-by-one listener that
 * answers true owns that touch until it ends or is cancelled. The later phases go to the owners
 * without a new search, so moving or pausing a node does not change who hears them. The remaining
 * tests change listeners, nodes or the Director in the middle of a touch, and cover listeners that
 * take touches as a group.
 */
#include "EventsFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"

using namespace engine;

// Swallowing depends on the claim. In the third row top asks to swallow but answers false, so low
// still gets the touch, and top, owning nothing, hears no end.
TEST_F(EventsTest, SwallowingHidesTheTouchFromLowerListenersOnlyWhenClaimed) {
    struct Case {
        bool claim, swallow;
        Heard expected;
    };
    const Case cases[] = {
        {true, true, {"top:began", "top:ended"}},
        {true, false, {"top:began", "low:began", "top:ended", "low:ended"}},
        {false, true, {"top:began", "low:began", "low:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "claim " << c.claim << " swallow " << c.swallow);
        // Nodes of the previous row stay in the scene, so their listeners must go or they would
        // record into this row too.
        dispatcher()->removeAllEventListeners();
        heard.clear();
        Node* low = addNode(scene);
        Node* top = addNode(scene);
        listen(low, "low");
        listen(top, "top", c.claim, c.swallow);
        tap();
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(EventsTest, SceneGraphListenersHearFromTheTopOfTheDrawOrderDown) {
    // Draw order: c (z -1, under the scene), scene, a's subtree (e under a, then a, then d), b.
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    Node* c = addNode(scene, -1);
    Node* d = addNode(a, 1);
    Node* e = addNode(a, -1);
    // Registered out of draw order so registration order cannot pass for draw order.
    const std::vector<std::pair<Node*, const char*>> nodes{{c, "c"}, {scene, "scene"}, {e, "e"},
                                                           {b, "b"}, {a, "a"},         {d, "d"}};
    // Nobody claims, so a begin passes through the whole list and `heard` shows the full order.
    for (auto [node, name] : nodes) listen(node, name, false);
    view()->handleTouchBegin(1, Vec2(1, 1));
    EXPECT_EQ(heard, (Heard{"b:began", "d:began", "a:began", "e:began", "scene:began", "c:began"}));

    // A z-order change counts at once, before any frame has drawn (and sorted) the children.
    a->setLocalZOrder(5);
    heard.clear();
    // Uses a new id because touch 1 was never ended. With a at z 5, its whole subtree now comes
    // before b, while the order inside it stays d, a, e.
    view()->handleTouchBegin(2, Vec2(1, 1));
    EXPECT_EQ(heard, (Heard{"d:began", "a:began", "e:began", "b:began", "scene:began", "c:began"}));
}

TEST_F(EventsTest, FixedPrioritiesSurroundTheSceneGraphListeners) {
    listen(nullptr, "p3", false, false, 3);
    listen(nullptr, "p1-first", false, false, 1);
    listen(scene, "graph", false);
    listen(nullptr, "m1", false, false, -1);
    listen(nullptr, "p1-second", false, false, 1);
    listen(nullptr, "m5", false, false, -5);

    view()->handleTouchBegin(1, Vec2(1, 1));
    // Negative priorities run before the scene graph and positive ones after it, ascending on both
    // sides: -5, -1, graph, 1, 1, 3. The two at priority 1 keep their order of registration.
    EXPECT_EQ(heard, (Heard{"m5:began", "m1:began", "graph:began", "p1-first:began", "p1-second:began", "p3:began"}));
}

TEST_F(EventsTest, ClaimedTouchStaysWithItsOwnerUntilItEnds) {
    Node* low = addNode(scene);
    Node* mid = addNode(scene);
    // Refuses the touch at its beginning, so it must stay silent later even when the owner sinks
    // below it.
    listen(low, "low", false);
    listen(mid, "owner", true, false);
    view()->handleTouchBegin(1, Vec2(10, 10));

    // After the claim: a swallowing claimer appears on top, the owner sinks below `low` and is paused.
    Node* top = addNode(scene);
    listen(top, "new", true, true);
    mid->setLocalZOrder(-10);
    mid->pause();
    heard.clear();
    view()->handleTouchMove(1, Vec2(20, 20));
    view()->handleTouchEnd(1, Vec2(30, 30));
    // Neither the new top listener, which would swallow, nor the pause takes the touch over, since
    // both came after the claim.
    EXPECT_EQ(heard, (Heard{"owner:moved", "owner:ended"}));

    // Once ended the touch is forgotten: another end reaches nobody.
    heard.clear();
    view()->handleTouchEnd(1, Vec2(30, 30));
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventsTest, TouchesWithDifferentIdsHaveTheirOwnOwners) {
    Node* left = addNode(scene);
    Node* right = addNode(scene);
    Heard seen;
    auto note = [&seen](const std::string& name, const Vec2& v) {
        seen.push_back(name + " " + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)));
    };
    auto claimSide = [&](Node* node, const std::string& name, bool leftSide) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // Copies `leftSide`, as the handler runs after claimSide has returned. Touch 9 at x 600
        // gives false == false for the right node, which claims it; touch 7 at x 100 is refused
        // there and falls through to the left node.
        l->onTouchBegan = [=](Touch* t, Event*) { return (t->getLocation().x < 360) == leftSide; };
        l->onTouchMoved = [note, name](Touch* t, Event*) { note(name, t->getDelta()); };
        l->onTouchEnded = [note, name](Touch* t, Event*) { note(name, t->getLocation()); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    claimSide(left, "left", true);
    claimSide(right, "right", false);

    view()->handleTouchBegin(7, Vec2(100, 0));
    view()->handleTouchBegin(9, Vec2(600, 0));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 2u);
    // The delta is taken from this touch's own last position: (610,5) minus (600,0) gives 10,5.
    // Touch 7 then gives 90 - 100 = -10, unaffected by touch 9.
    view()->handleTouchMove(9, Vec2(610, 5));
    view()->handleTouchMove(7, Vec2(90, 0));
    view()->handleTouchEnd(7, Vec2(80, 0));
    view()->handleTouchEnd(9, Vec2(620, 0));
    EXPECT_EQ(seen, (Heard{"right 10,5", "left -10,0", "left 80,0", "right 620,0"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventsTest, ListenersOfPausedOrOffStageNodesAreSkipped) {
    Node* kept = Node::create();
    // Kept has no parent to own it, so this reference holds it until its case has run.
    RefPtr<Node> keepAlive(kept);
    Scene* waiting = Scene::create();
    RefPtr<Scene> keepWaiting(waiting);
    struct Case {
        const char* what;
        std::function<Node*()> setUp;
        bool heard;
    };
    const Case cases[] = {
        {"invisible node",
         [&] {
             Node* n = addNode(scene);
             // Visibility does not matter to dispatch: a hidden node's listener still hears
             // touches unless it checks for itself.
             n->setVisible(false);
             return n;
         },
         true},
        {"paused node",
         [&] {
             Node* n = addNode(scene);
             n->pause();
             return n;
         },
         false},
        {"child of a paused node",
         [&] {
             Node* p = addNode(scene);
             p->pause();
             // A pause covers the node alone and is not inherited, so the child still hears.
             return addNode(p);
         },
         true},
        {"never added", [&] { return kept; }, false},
        {"removed from the scene",
         [&] {
             Node* n = addNode(scene);
             n->removeFromParentAndCleanup(false);
             // Takes over the reference held for `kept`, so this row has to come after "never
             // added".
             keepAlive.reset(n);
             return n;
         },
         false},
        {"in a scene that is not running", [&] { return addNode(waiting); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dispatcher()->removeAllEventListeners();
        heard.clear();
        // The set-up runs after the listeners and the record were cleared, so whatever is heard
        // comes from this row's node.
        listen(c.setUp(), "it");
        tap();
        EXPECT_EQ(!heard.empty(), c.heard);
    }
}

TEST_F(EventsTest, PausingListenersOfATargetAndItsChildren) {
    Node* parent = addNode(scene);
    Node* child = addNode(parent);
    listen(child, "child", false);
    // With false the pause stops at parent, which has no listener itself, so child still hears the
    // tap. With true it reaches the child as well.
    dispatcher()->pauseEventListenersForTarget(parent, false);
    tap();
    EXPECT_EQ(heard, Heard{"child:began"});
    dispatcher()->pauseEventListenersForTarget(parent, true);
    heard.clear();
    tap();
    EXPECT_TRUE(heard.empty());
    dispatcher()->resumeEventListenersForTarget(parent, true);
    tap();
    EXPECT_EQ(heard, Heard{"child:began"});
}

TEST_F(EventsTest, ListenersChangedDuringDispatchCountFromTheNextEvent) {
    Node* low = addNode(scene);
    Node* top = addNode(scene);
    EventListenerTouchOneByOne* lowListener = listen(low, "low");
    auto* topListener = EventListenerTouchOneByOne::create();
    // Changes the list while the begin is being dispatched. Low is next in line but already
    // removed, so it is skipped; "added" sits on top of the scene but is not offered this touch.
    topListener->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("top:began");
        dispatcher()->removeEventListener(lowListener);
        listen(addNode(scene), "added");
        return true;
    };
    topListener->onTouchEnded = [&](Touch*, Event*) {
        heard.push_back("top:ended");
        // Removing itself while handling the end must not bring a cancel as well, and it leaves
        // "added" as the sole listener for the second tap.
        dispatcher()->removeEventListener(topListener);
    };
    topListener->onTouchCancelled = [&](Touch*, Event*) { heard.push_back("top:cancelled"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(topListener, top);

    view()->handleTouchBegin(1, Vec2(0, 0));
    view()->handleTouchEnd(1, Vec2(0, 0));
    EXPECT_EQ(heard, (Heard{"top:began", "top:ended"}));

    heard.clear();
    tap();
    EXPECT_EQ(heard, (Heard{"added:began", "added:ended"}));
}

TEST_F(EventsTest, ARemovedOwnerHearsNoMoreOfItsTouch) {
    Node* node = addNode(scene);
    EventListenerTouchOneByOne* l = listen(node, "owner");
    view()->handleTouchBegin(1, Vec2(0, 0));
    dispatcher()->removeEventListener(l);
    view()->handleTouchMove(1, Vec2(1, 0));
    view()->handleTouchEnd(1, Vec2(1, 0));
    // Removal is silent: the owner gets no cancelled call for the touch it was holding.
    EXPECT_EQ(heard, Heard{"owner:began"});
}

TEST_F(EventsTest, AnOwnerRemovedByAnotherOwnerMidPhaseIsNotCalled) {
    Node* low = addNode(scene);
    Node* top = addNode(scene);
    EventListenerTouchOneByOne* lowListener = listen(low, "low");
    EventListenerTouchOneByOne* topListener = listen(top, "top");
    // Replaces the handler set by listen(). Both listeners own touch 1, as neither swallows; top
    // is called first for the move and removes low, so low hears neither that move nor the end.
    topListener->onTouchMoved = [&](Touch*, Event*) {
        heard.push_back("top:moved");
        dispatcher()->removeEventListener(lowListener);
    };
    view()->handleTouchBegin(1, Vec2(0, 0));
    view()->handleTouchMove(1, Vec2(1, 0));
    view()->handleTouchEnd(1, Vec2(1, 0));
    EXPECT_EQ(heard, (Heard{"top:began", "low:began", "top:moved", "top:ended"}));
}

TEST_F(EventsTest, HandlerThatDestroysItsOwnNodeStillSwallows) {
    Node* low = addNode(scene);
    listen(low, "low");
    Node* dialog = addNode(scene);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Binds a reference to `heard` directly, so the handler does not need the fixture's `this`.
    l->onTouchBegan = [&heard = heard, dialog](Touch*, Event*) {
        heard.push_back("dialog:began");
        dialog->removeFromParent();  // the last reference: the node and its registration die here
        return true;
    };
    l->onTouchEnded = [&heard = heard](Touch*, Event*) { heard.push_back("dialog:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, dialog);
    director->mainLoop(1.0f / 60);  // the scene is now the dialog's only owner
    size_t before = dispatcher()->getEventListenerCount();

    tap();
    // Low hears nothing although the claimer is gone before its handler returns: the true answer
    // still swallows the touch. No "dialog:ended" follows, since the owner no longer exists.
    EXPECT_EQ(heard, Heard{"dialog:began"});
    EXPECT_EQ(dispatcher()->getEventListenerCount(), before - 1);
}

TEST_F(EventsTest, DestroyedNodeTakesItsListenersAlong) {
    Node* node = addNode(scene);
    listen(node, "gone");
    Node* low = addNode(scene, -1);
    listen(low, "low", false);
    director->mainLoop(1.0f / 60);  // the scene is now the node's only owner
    view()->handleTouchBegin(1, Vec2(0, 0));
    node->removeFromParent();
    // The remaining registration is low's. It refused the touch, so with the owner destroyed the
    // move and end below reach nobody.
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 1u);
    heard.clear();
    view()->handleTouchMove(1, Vec2(5, 0));
    view()->handleTouchEnd(1, Vec2(5, 0));
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventsTest, DirectorTeardownWithListenersHoldingNodes) {
    // A fixed listener whose handler owns a node outlives the scene; tearing down must release it
    // while the dispatcher is being destroyed, and the node unregistering its own listener then is fine.
    RefPtr<Node> held(Node::create());
    auto* fixed = EventListenerTouchOneByOne::create();
    // The handler's own copy of the RefPtr keeps the node alive once `held` is reset and the pool
    // is cleared. The node was never added to a scene, so isRunning() is false and the touch is
    // not claimed.
    fixed->onTouchBegan = [held](Touch*, Event*) { return held->isRunning(); };
    dispatcher()->addEventListenerWithFixedPriority(fixed, -1);
    listen(held.get(), "held");
    held.reset();
    AutoreleasePool::getInstance()->clear();
    view()->handleTouchBegin(1, Vec2(0, 0));
    Director::destroyInstance();
    // Nothing is left to compare: getting here without a crash or an abort is the result being
    // tested.
    SUCCEED();
}

TEST_F(EventsTest, AllAtOnceListenersGetTheUnswallowedTouchesToTheirEnd) {
    std::vector<std::pair<std::string, std::vector<int>>> seen;
    auto record = [&seen](const std::string& phase) {
        // The returned handler copies `phase`, which is gone once record() returns, but refers to
        // `seen`, which lives to the end of the test.
        return [&seen, phase](const std::vector<Touch*>& touches, Event*) {
            std::vector<int> ids;
            for (Touch* t : touches) ids.push_back(t->getId());
            seen.emplace_back(phase, ids);
        };
    };
    Node* low = addNode(scene);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = record("began");
    all->onTouchesMoved = record("moved");
    all->onTouchesEnded = record("ended");
    all->onTouchesCancelled = record("cancelled");
    dispatcher()->addEventListenerWithSceneGraphPriority(all, low);
    Node* top = addNode(scene);
    auto* gate = EventListenerTouchOneByOne::create();
    gate->setSwallowTouches(true);
    gate->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 2; };  // takes touch 2 only
    dispatcher()->addEventListenerWithSceneGraphPriority(gate, top);

    view()->handleTouchBegin(1, Vec2(0, 0));
    view()->handleTouchBegin(2, Vec2(0, 0));
    view()->handleTouchMove(2, Vec2(1, 0));
    view()->handleTouchMove(1, Vec2(1, 0));
    top->removeFromParent();  // the gate leaves the stage but still owns touch 2
    view()->handleTouchCancel(1, Vec2(1, 0));
    view()->handleTouchEnd(2, Vec2(1, 0));
    using Seen = std::vector<std::pair<std::string, std::vector<int>>>;
    // Touch 1 is refused by the gate and so reaches the group listener through to its cancel.
    // Touch 2 is swallowed at its begin, so its move and end stay hidden too, even with the gate
    // off the stage.
    EXPECT_EQ(seen, (Seen{{"began", {1}}, {"moved", {1}}, {"cancelled", {1}}}));
}

TEST_F(EventsTest, ABeginForATouchThatIsStillDownCancelsTheFirst) {
    listen(scene, "s");
    view()->handleTouchBegin(3, Vec2(0, 0));
    // The same id begins again without an end, so the owner first gets a cancel for the old touch
    // and then a fresh began. Each began is thus closed by one cancelled or ended.
    view()->handleTouchBegin(3, Vec2(5, 5));
    view()->handleTouchEnd(3, Vec2(5, 5));
    view()->handleTouchEnd(4, Vec2(5, 5));  // never began: dropped
    EXPECT_EQ(heard, (Heard{"s:began", "s:cancelled", "s:began", "s:ended"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}
