// Sections: [registration] [removal and pausing] [ordering] [touch dispatch] [keyboard, wheel and custom
// dispatch] [input from the view]
//
// Every dispatch works on a retained snapshot of the listeners it will call, so handlers can change the
// registrations freely; each snapshot entry is checked again just before it is called. Listeners are
// released only after the containers are consistent again (the graveyards), because the last release
// of a listener can destroy the nodes its handlers captured, and they come back here to unregister.
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace engine {

// The touches are swapped into a local so that m_touches is already empty while their references
// are dropped. The body's locals are destroyed before the members, so the dispatcher's containers
// still exist at that point.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    std::map<int, RefPtr<Touch>> touches;
    touches.swap(m_touches);
}

// -- [registration] ---------------------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    registerListener(listener, node, 0);
}

ListenerHandle EventDispatcher::addListener(EventListener* listener, Node* node) {
    return registerListener(listener, node, 0) ? ListenerHandle(listener) : ListenerHandle();
}

// 0 is refused because registerListener reads it as scene-graph order. Negative priorities are
// heard before the scene's listeners, positive ones after, and lower numbers go first on either
// side.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!KORVANE_ASSERT(fixedPriority != 0, "EventDispatcher: fixed priority 0 belongs to scene-graph listeners")) {
        return;
    }
    registerListener(listener, nullptr, fixedPriority);
}

// Priority 1 places the listener after the scene graph. The registration holds its own reference,
// which keeps the returned pointer valid until the listener is removed.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// The checks come before any change, so a refused listener is left exactly as it was. A listener
// can hold one registration at a time, since its node, priority and paused flag live in the
// listener itself; after removal it may be registered again.
bool EventDispatcher::registerListener(EventListener* listener, Node* node, int fixedPriority) {
    if (!KORVANE_ASSERT(listener, "EventDispatcher: a null listener")) return false;
    if (!KORVANE_ASSERT(!listener->m_registered, "EventDispatcher: a listener registered twice")) return false;
    if (fixedPriority == 0 &&
        !KORVANE_ASSERT(node, "EventDispatcher: a scene-graph listener needs a node (or use a fixed priority)")) {
        return false;
    }
    // This reference belongs to the registration and is given up in detach. m_listeners and
    // m_nodeListeners hold bare pointers, so both must lose the listener before the reference
    // goes.
    listener->retain();
    listener->m_registered = true;
    listener->m_paused = false;
    listener->m_dispatcher = this;
    listener->m_node = node;
    listener->m_fixedPriority = fixedPriority;
    listener->m_registration = m_nextRegistration++;
    m_listeners.push_back(listener);
    if (node) m_nodeListeners[node].push_back(listener);
    return true;
}

// -- [removal and pausing] --------------------------------------------------------------------------------

void EventDispatcher::detach(EventListener* listener, Graveyard& graveyard) {
    if (!listener || !listener->m_registered) return;
    listener->m_registered = false;
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    if (Node* node = listener->m_node) {
        auto it = m_nodeListeners.find(node);
        if (it != m_nodeListeners.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            // An emptied list is erased because the key's presence means that the node has
            // listeners: rankNodes and removeEventListenersForTarget test just that.
            if (list.empty()) m_nodeListeners.erase(it);
        }
    }
    listener->m_node = nullptr;  // the node may be on its way out; never reach it through the listener again
    listener->m_dispatcher = nullptr;
    for (auto& [id, audience] : m_touchAudience) {
        for (auto& member : audience) {
            // Moving a member out leaves a null RefPtr behind, and the erase below sweeps those
            // nulls away. Nothing is released while the map is being walked.
            if (member.get() == listener) graveyard.push_back(std::move(member));
        }
        audience.erase(std::remove(audience.begin(), audience.end(), RefPtr<EventListener>()), audience.end());
    }
    // The registration's reference moves to the graveyard, which the caller drops last.
    graveyard.emplace_back(listener);
    // emplace_back has just retained the listener, so this release cannot be the last one.
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    Graveyard graveyard;
    detach(listener, graveyard);
}

// Parent first, then each subtree in child-list order. The pointers are not retained, so the list
// is good only while no node can be destroyed; the callers run no handlers and drop no listener
// while they walk it.
void EventDispatcher::collectTargets(Node* target, bool recursive, std::vector<Node*>& out) const {
    out.push_back(target);
    if (!recursive) return;
    for (Node* child : target->getChildren()) collectTargets(child, true, out);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    // Called from every node's destructor: nodes without listeners must cost one look-up.
    if (!recursive && m_nodeListeners.find(target) == m_nodeListeners.end()) return;
    std::vector<Node*> targets;
    collectTargets(target, recursive, targets);
    Graveyard graveyard;
    for (Node* node : targets) {
        auto it = m_nodeListeners.find(node);
        if (it == m_nodeListeners.end()) continue;
        // A copy, because detach removes entries from it->second and erases the map entry with the
        // last one.
        std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners) detach(listener, graveyard);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    Graveyard graveyard;
    std::vector<EventListener*> listeners = m_listeners;
    for (EventListener* listener : listeners) {
        if (listener->m_type == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom*>(listener)->getEventName() == eventName) {
            detach(listener, graveyard);
        }
    }
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    Graveyard graveyard;
    std::vector<EventListener*> listeners = m_listeners;
    for (EventListener* listener : listeners) {
        if (listener->m_type == type) detach(listener, graveyard);
    }
}

void EventDispatcher::removeAllEventListeners() {
    Graveyard graveyard;
    std::vector<EventListener*> listeners = m_listeners;
    for (EventListener* listener : listeners) detach(listener, graveyard);
    for (auto& [id, audience] : m_touchAudience) {
        for (auto& member : audience) graveyard.push_back(std::move(member));
    }
    m_touchAudience.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, false);
}

// Sets a flag on the listeners registered now, not on the node. isLive reads it for new touches,
// keys, scrolls and custom events, while a touch already claimed still gets its moves and end.
// Pauses do not nest: one resume undoes several.
void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
    if (!target) return;
    std::vector<Node*> targets;
    collectTargets(target, recursive, targets);
    for (Node* node : targets) {
        auto it = m_nodeListeners.find(node);
        if (it == m_nodeListeners.end()) continue;
        for (EventListener* listener : it->second) listener->m_paused = paused;
    }
}

// -- [ordering] -------------------------------------------------------------------------------------------

namespace {
// Lower z first, then earlier arrival. The (z, arrival) pairs (0, 7), (-1, 9), (0, 3) sort to (-1,
// 9), (0, 3), (0, 7).
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}
}  // namespace

// Numbers the nodes that have listeners in the order they are drawn (the same walk as Node::visit),
// without sorting the real child lists: a dispatch may happen while game code iterates them.
void EventDispatcher::rankNodes(const Node* node, std::unordered_map<const Node*, int>& ranks, int& next) const {
    const std::vector<Node*>& children = node->getChildren();
    std::vector<Node*> sorted;
    const std::vector<Node*>* order = &children;
    if (!std::is_sorted(children.begin(), children.end(), drawsBefore)) {
        sorted = children;
        std::stable_sort(sorted.begin(), sorted.end(), drawsBefore);
        order = &sorted;
    }
    size_t i = 0;
    // Children with negative z are drawn behind their parent and so are numbered before it. If a
    // node and its children A at z -1 and B at z 0 all have listeners, the ranks are A 0, node 1,
    // B 2, and a touch is offered to B, then the node, then A.
    for (; i < order->size() && (*order)[i]->getLocalZOrder() < 0; ++i) rankNodes((*order)[i], ranks, next);
    if (m_nodeListeners.count(node)) ranks[node] = next++;
    for (; i < order->size(); ++i) rankNodes((*order)[i], ranks, next);
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(
    const std::function<bool(const EventListener&)>& matches) const {
    // A null m_node marks a fixed-priority listener. Pausing and disabling are not looked at here:
    // the dispatchers test them just before each call, when the answer is current.
    std::vector<EventListener*> fixed, graph;
    for (EventListener* listener : m_listeners) {
        if (!matches(*listener)) continue;
        (listener->m_node ? graph : fixed).push_back(listener);
    }
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->m_fixedPriority < b->m_fixedPriority;
    });

    std::unordered_map<const Node*, int> ranks;
    if (!graph.empty()) {
        Stage* director = Stage::current();
        // Without a stage or a running scene, ranks stays empty and every scene-graph listener is
        // dropped below; fixed-priority listeners are still heard.
        Scene* scene = director ? director->getRunningScene() : nullptr;
        int next = 0;
        if (scene) rankNodes(scene, ranks, next);
        // A node outside the running scene has no rank: its listeners are off stage.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&ranks](const EventListener* l) { return ranks.count(l->m_node) == 0; }),
                    graph.end());
        // Drawn last is on top, so it hears first; a node's own listeners keep their registration order.
        std::stable_sort(graph.begin(), graph.end(), [&ranks](const EventListener* a, const EventListener* b) {
            return ranks.at(a->m_node) > ranks.at(b->m_node);
        });
    }

    std::vector<RefPtr<EventListener>> out;
    out.reserve(fixed.size() + graph.size());
    // Priority 0 does not occur in fixed, so this splits the sorted list into negatives and
    // positives. Fixed priorities 2, -5 and 1 with nodes ranked 0 and 3 come out as -5, rank 3,
    // rank 0, 1, 2.
    auto firstPositive =
        std::find_if(fixed.begin(), fixed.end(), [](const EventListener* l) { return l->m_fixedPriority > 0; });
    for (auto it = fixed.begin(); it != firstPositive; ++it) out.emplace_back(*it);
    for (EventListener* listener : graph) out.emplace_back(listener);
    for (auto it = firstPositive; it != fixed.end(); ++it) out.emplace_back(*it);
    return out;
}

// m_registered has to be tested because detach clears m_node: without the test, a removed
// scene-graph listener still in a snapshot would pass for a fixed-priority one and be called.
bool EventDispatcher::isLive(const EventListener& listener) {
    if (!listener.m_registered || !listener.m_enabled || listener.m_paused) return false;
    const Node* node = listener.m_node;
    return !node || (node->isRunning() && !node->isPaused());
}

// -- [touch dispatch] -------------------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    if (!KORVANE_ASSERT(event, "EventDispatcher: a null event dispatched")) return;
    switch (event->getType()) {
        case Event::Type::TOUCH: {
            auto* touch = static_cast<EventTouch*>(event);
            if (touch->getTouches().empty()) return;
            if (touch->getEventCode() == EventTouch::EventCode::BEGAN) {
                dispatchTouchBegan(touch);
            } else {
                dispatchTouchFollowUp(touch);
            }
            break;
        }
        case Event::Type::KEYBOARD:
            dispatchKeyboard(static_cast<EventKeyboard*>(event));
            break;
        case Event::Type::MOUSE:
            dispatchMouse(static_cast<EventMouse*>(event));
            break;
        case Event::Type::CUSTOM:
            dispatchCustom(static_cast<EventCustom*>(event));
            break;
    }
    event->setCurrentTarget(nullptr);
}

// Offers the new touches to the listeners in order and records in m_touchAudience who will hear
// the rest of each touch. remaining holds the touches nobody has swallowed: with touches 1 and 2,
// if the first listener swallows 1, the next is offered just 2.
void EventDispatcher::dispatchTouchBegan(EventTouch* event) {
    std::vector<Touch*> remaining;
    for (Touch* touch : event->getTouches()) {
        if (!touch) continue;
        // A touch that begins again starts with no listeners; the old ones heard its end or never will.
        auto stale = m_touchAudience.find(touch->getId());
        Graveyard graveyard;
        if (stale != m_touchAudience.end()) {
            graveyard = std::move(stale->second);
            m_touchAudience.erase(stale);
        }
        remaining.push_back(touch);
    }
    std::vector<RefPtr<EventListener>> listeners = ordered([](const EventListener& l) {
        return l.m_type == EventListener::Type::TOUCH_ONE_BY_ONE || l.m_type == EventListener::Type::TOUCH_ALL_AT_ONCE;
    });

    for (const RefPtr<EventListener>& listener : listeners) {
        if (remaining.empty() || event->isStopped()) break;
        if (listener->m_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
            auto* one = static_cast<EventListenerTouchOneByOne*>(listener.get());
            std::vector<Touch*> offered = remaining;
            for (Touch* touch : offered) {
                if (!isLive(*one) || event->isStopped()) break;
                if (!one->onTouchBegan) break;
                event->setCurrentTarget(one->m_node);
                bool claimed = one->onTouchBegan(touch, event);
                if (!claimed) continue;
                // A handler that removed its own listener (or node) still claimed: it gets no more calls,
                // but its swallowing holds, so a closing dialog does not pass the tap through.
                if (one->m_registered) m_touchAudience[touch->getId()].push_back(listener);
                if (one->isSwallowTouches()) remaining.erase(std::find(remaining.begin(), remaining.end(), touch));
            }
        } else {
            // All-at-once listeners get the touches still left in a single call. They return no
            // claim and swallow nothing, so listeners after them are offered the same touches.
            auto* all = static_cast<EventListenerTouchAllAtOnce*>(listener.get());
            if (!isLive(*all)) continue;
            std::vector<Touch*> touches = remaining;
            // Recorded before the handler runs, so that if the handler removes its listener,
            // detach takes it out again. It also happens without an onTouchesBegan, so a listener
            // that sets only the move or end handler still gets those calls.
            for (Touch* touch : touches) m_touchAudience[touch->getId()].push_back(listener);
            if (all->onTouchesBegan) {
                event->setCurrentTarget(all->m_node);
                all->onTouchesBegan(touches, event);
            }
        }
    }
}

// Moves, ends and cancels go to the listeners recorded when the touch began, not to a fresh
// ordering, so a z-order change during a touch does not redirect it.
void EventDispatcher::dispatchTouchFollowUp(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();

    // Who hears which touch is settled before any handler runs.
    std::vector<std::pair<RefPtr<EventListener>, std::vector<Touch*>>> deliveries;
    for (Touch* touch : event->getTouches()) {
        if (!touch) continue;
        auto it = m_touchAudience.find(touch->getId());
        if (it == m_touchAudience.end()) continue;
        for (const RefPtr<EventListener>& listener : it->second) {
            // Groups the touches by listener, in order of first appearance. If touch 1 is held by
            // A and B and touch 2 by B, the deliveries are A with {1} and B with {1, 2}.
            auto d = std::find_if(deliveries.begin(), deliveries.end(),
                                  [&listener](const auto& entry) { return entry.first == listener; });
            if (d == deliveries.end()) {
                deliveries.emplace_back(listener, std::vector<Touch*>{touch});
            } else {
                d->second.push_back(touch);
            }
        }
    }
    // An ended touch loses its audience before the handlers run, so the record goes even if a
    // handler stops the event, and a touch begun with the same id inside a handler keeps its new
    // audience.
    Graveyard finished;
    if (code == Code::ENDED || code == Code::CANCELLED) {
        for (Touch* touch : event->getTouches()) {
            if (!touch) continue;
            auto it = m_touchAudience.find(touch->getId());
            if (it == m_touchAudience.end()) continue;
            for (auto& member : it->second) finished.push_back(std::move(member));
            m_touchAudience.erase(it);
        }
    }

    for (auto& [listener, touches] : deliveries) {
        if (event->isStopped()) break;
        // Ownership outlasts pausing and leaving the stage; only removal or disabling ends it.
        if (!listener->m_registered || !listener->m_enabled) continue;
        event->setCurrentTarget(listener->m_node);
        if (listener->m_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
            auto* one = static_cast<EventListenerTouchOneByOne*>(listener.get());
            const auto& handler = code == Code::MOVED   ? one->onTouchMoved
                                  : code == Code::ENDED ? one->onTouchEnded
                                                        : one->onTouchCancelled;
            for (Touch* touch : touches) {
                // Tested for each touch because the previous call may have removed or disabled
                // this listener or stopped the event. The reference in deliveries keeps the
                // listener object alive meanwhile.
                if (!handler || !one->m_registered || !one->m_enabled || event->isStopped()) break;
                handler(touch, event);
            }
        } else {
            auto* all = static_cast<EventListenerTouchAllAtOnce*>(listener.get());
            const auto& handler = code == Code::MOVED   ? all->onTouchesMoved
                                  : code == Code::ENDED ? all->onTouchesEnded
                                                        : all->onTouchesCancelled;
            if (handler) handler(touches, event);
        }
    }
}

// -- [keyboard, wheel and custom dispatch] ----------------------------------------------------------------

void EventDispatcher::dispatchKeyboard(EventKeyboard* event) {
    std::vector<RefPtr<EventListener>> listeners =
        ordered([](const EventListener& l) { return l.m_type == EventListener::Type::KEYBOARD; });
    for (const RefPtr<EventListener>& listener : listeners) {
        if (event->isStopped()) break;
        if (!isLive(*listener)) continue;
        auto* keys = static_cast<EventListenerKeyboard*>(listener.get());
        const auto& handler = event->isPressed() ? keys->onKeyPressed : keys->onKeyReleased;
        if (!handler) continue;
        event->setCurrentTarget(keys->m_node);
        handler(event->getKeyCode(), event);
    }
}

void EventDispatcher::dispatchMouse(EventMouse* event) {
    // Delivered like a key, in order until one handler stops it. The pointer position does not
    // choose the listeners, so a handler that cares where the scroll happened must test that
    // itself.
    std::vector<RefPtr<EventListener>> listeners =
        ordered([](const EventListener& l) { return l.m_type == EventListener::Type::MOUSE; });
    for (const RefPtr<EventListener>& listener : listeners) {
        if (event->isStopped()) break;
        if (!isLive(*listener)) continue;
        auto* mouse = static_cast<EventListenerMouse*>(listener.get());
        if (!mouse->onMouseScroll) continue;
        event->setCurrentTarget(mouse->m_node);
        mouse->onMouseScroll(event);
    }
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    // name refers into the event, which outlives this call. Matching is an exact string compare,
    // and the cast in the predicate is valid because the type test before it has already passed.
    const std::string& name = event->getEventName();
    std::vector<RefPtr<EventListener>> listeners = ordered([&name](const EventListener& l) {
        return l.m_type == EventListener::Type::CUSTOM &&
               static_cast<const EventListenerCustom&>(l).getEventName() == name;
    });
    for (const RefPtr<EventListener>& listener : listeners) {
        if (event->isStopped()) break;
        if (!isLive(*listener)) continue;
        auto* custom = static_cast<EventListenerCustom*>(listener.get());
        if (!custom->m_callback) continue;
        event->setCurrentTarget(custom->m_node);
        custom->m_callback(event);
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack and delivery is synchronous, so a handler must not keep its
    // address. userData is not owned and has to stay valid until this call returns.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

// -- [input from the view] --------------------------------------------------------------------------------

void EventDispatcher::handleTouch(EventTouch::EventCode code, int id, const Vec2& designPoint) {
    using Code = EventTouch::EventCode;
    auto it = m_touches.find(id);
    if (code == Code::BEGAN) {
        if (it != m_touches.end()) {
            // The platform lost the end of this touch; its listeners must not stay pressed.
            log("EventDispatcher: touch %d began again before it ended; cancelling the first", id);
            // Held in a local because erasing the map entry drops the map's reference while the
            // cancel event still points at the touch. The entry goes first so that the cancel's
            // handlers find the id free.
            RefPtr<Touch> old = it->second;
            m_touches.erase(it);
            EventTouch cancel(Code::CANCELLED, {old.get()});
            dispatchEvent(&cancel);
        }
        auto* raw = new Touch();
        RefPtr<Touch> touch(raw);
        // A new Touch starts with count 1 and the RefPtr adds another; this release leaves the
        // RefPtr as sole owner. Without it the touch would never be freed.
        raw->release();
        touch->setTouchInfo(id, designPoint, true);
        m_touches[id] = touch;
        EventTouch began(Code::BEGAN, {touch.get()});
        dispatchEvent(&began);
        return;
    }
    if (it == m_touches.end()) {
        // Moves of a touch that never began here (it began before the dispatcher existed) are noise.
        if (code != Code::MOVED) log("EventDispatcher: end of touch %d that is not down ignored", id);
        return;
    }
    RefPtr<Touch> touch = it->second;
    // Erased before dispatch, so a handler that begins a touch with this id starts a new one
    // instead of cancelling this one. The local reference keeps the object alive until the
    // handlers are done.
    if (code != Code::MOVED) m_touches.erase(it);
    touch->setTouchInfo(id, designPoint, false);
    EventTouch event(code, {touch.get()});
    dispatchEvent(&event);
}

void EventDispatcher::handleKey(EventKeyboard::KeyCode code, bool pressed) {
    EventKeyboard event(code, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::handleScroll(const Vec2& designPoint, float scrollX, float scrollY) {
    // Zero on both axes sends no event; zero on one axis alone still goes through.
    if (scrollX == 0 && scrollY == 0) return;
    EventMouse event(designPoint, scrollX, scrollY);
    dispatchEvent(&event);
}

}  // namespace engine
