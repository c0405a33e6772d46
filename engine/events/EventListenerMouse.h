// Hears the mouse wheel and trackpad scrolls (EventMouse). A handler that uses the scroll stops its
// propagation, so the list under the pointer scrolls and the one behind it does not.
#pragma once

#include <functional>

#include "engine/events/EventListener.h"
#include "engine/events/EventMouse.h"

namespace engine {

class EventListenerMouse : public EventListener {
public:
    using ScrollCallback = std::function<void(EventMouse*)>;

    /// An autoreleased listener with no handler.
    static EventListenerMouse* create();

    ScrollCallback onMouseScroll;

protected:
    EventListenerMouse() : EventListener(Type::MOUSE) {}
};

}  // namespace engine
