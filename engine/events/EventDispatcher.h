// Delivers touch, keyboard and custom events to listeners.
#pragma once

namespace engine {

class Node;

class EventDispatcher {
public:
    void removeEventListenersForTarget(Node* target, bool recursive = false);
};

}  // namespace engine
