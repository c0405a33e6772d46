/*
 * The caller gets a mouse listener that it does not own.
 */
#include "engine/events/EventListenerMouse.h"

namespace engine {

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    return autoreleased(listener);
}

}  // namespace engine
