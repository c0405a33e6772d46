// Base of the listeners the EventDispatcher calls. A listener is registered either with a node
// (scene-graph priority: offered events in the node's draw order, top first) or with a fixed priority.
//
// Ownership: create() returns an autoreleased listener; the dispatcher retains it while registered.
// The node is not retained: when it is destroyed its listeners are removed. An owner that must end a
// listener sooner holds the ListenerHandle that EventDispatcher::addListener answers.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, MOUSE, CUSTOM };

    Type getType() const { return m_type; }

    /// A disabled listener stays registered but is not called (not even for a touch it already owns).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// Set by EventDispatcher::pauseEventListenersForTarget.
    bool isPaused() const { return m_paused; }
    bool isRegistered() const { return m_registered; }

    /// The node for scene-graph priority, nullptr for a fixed-priority listener.
    Node* getSceneGraphNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;
    friend class ListenerHandle;

    Type m_type;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_registered = false;
    EventDispatcher* m_dispatcher = nullptr;  // the one it is registered with, while it is
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    unsigned long long m_registration = 0;  // ties in priority go to the earlier registration
};

}  // namespace engine
