/*
 * Moves the callback into a new heap-allocated listener, then hands that listener to
 * autoreleased() for its release.
 */
#include "engine/events/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    return autoreleased(listener);
}

}  // namespace engine
