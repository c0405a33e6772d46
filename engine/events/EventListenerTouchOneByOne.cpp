/*
 * Heap-allocates a one-by-one touch listener with swallowing off, then autoreleases it.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    return autoreleased(listener);
}

}  // namespace engine
