/*
 * Heap-allocates an all-at-once touch listener with four empty handlers, then autoreleases it.
 */
#include "engine/events/EventListenerTouchAllAtOnce.h"

namespace engine {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    return autoreleased(listener);
}

}  // namespace engine
