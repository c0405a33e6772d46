// Delivers touch, keyboard, mouse-wheel and custom events to listeners, and turns the view's raw input (touch ids
// and points in design space, key codes) into those events.
//
// Order: fixed priorities below 0 (lowest first), then scene-graph listeners from the top of the
// running scene's draw order down, then fixed priorities above 0. Listeners whose node is off the
// running scene or paused, and paused or disabled listeners, are skipped; visibility is not checked.
// A touch's listeners are fixed when it begins: the one-by-one listeners that claimed it and the
// all-at-once listeners it reached get its moved/ended/cancelled, whatever changes meanwhile.
//
// Re-entrancy: handlers may add or remove listeners (their own too) or destroy nodes while an event is
// dispatched. A listener added meanwhile first hears the next event; a removed one is not called again.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"
#include "engine/events/ListenerHandle.h"
#include "engine/events/Touch.h"

namespace engine {

class EventCustom;
class EventListenerCustom;
class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // -- registration (the dispatcher retains each registered listener) ------------------------------
    // Registering a null listener, a listener that is already registered, or a scene-graph listener
    // without a node is a caller's bug: asserted, and the registration is refused.

    /// `node` is not retained; the listener lives as long as the node.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// As addEventListenerWithSceneGraphPriority, and the listener also goes when the answered handle
    /// goes: the one way to end a node's listener before the node (an empty handle when refused).
    [[nodiscard]] ListenerHandle addListener(EventListener* listener, Node* node);
    /// `fixedPriority` must not be 0, which is the place of the scene-graph listeners (asserted).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    /// Registers a custom listener at fixed priority 1; the answer is owned by the dispatcher.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    size_t getEventListenerCount() const { return m_listeners.size(); }

    // -- dispatch -------------------------------------------------------------------------------------
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // -- input from the view --------------------------------------------------------------------------
    /// One touch phase for touch `id`. A second begin for a live id cancels the first; a move, end or
    /// cancel for an id that is not down is dropped.
    void handleTouch(EventTouch::EventCode code, int id, const Vec2& designPoint);
    void handleKey(EventKeyboard::KeyCode code, bool pressed);
    /// A wheel or trackpad scroll at `designPoint`, in notches (EventMouse); nothing for a zero scroll.
    void handleScroll(const Vec2& designPoint, float scrollX, float scrollY);
    /// Touches that began and have not ended.
    size_t getActiveTouchCount() const { return m_touches.size(); }

private:
    using Graveyard = std::vector<RefPtr<EventListener>>;

    bool registerListener(EventListener* listener, Node* node, int fixedPriority);
    void detach(EventListener* listener, Graveyard& graveyard);
    void setPausedForTarget(Node* target, bool recursive, bool paused);
    void collectTargets(Node* target, bool recursive, std::vector<Node*>& out) const;
    std::vector<RefPtr<EventListener>> ordered(const std::function<bool(const EventListener&)>& matches) const;
    void rankNodes(const Node* node, std::unordered_map<const Node*, int>& ranks, int& next) const;
    static bool isLive(const EventListener& listener);

    void dispatchTouchBegan(EventTouch* event);
    void dispatchTouchFollowUp(EventTouch* event);
    void dispatchKeyboard(EventKeyboard* event);
    void dispatchMouse(EventMouse* event);
    void dispatchCustom(EventCustom* event);

    std::vector<EventListener*> m_listeners;  // retained, in order of registration
    std::unordered_map<const Node*, std::vector<EventListener*>> m_nodeListeners;
    unsigned long long m_nextRegistration = 1;
    // Per live touch id: the listeners that get its moved/ended/cancelled, in the order they got began.
    std::unordered_map<int, std::vector<RefPtr<EventListener>>> m_touchAudience;
    std::map<int, RefPtr<Touch>> m_touches;
};

}  // namespace engine
