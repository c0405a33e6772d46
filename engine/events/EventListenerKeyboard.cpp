/*
 * Heap-allocates a keyboard listener whose two handlers start empty, then autoreleases it.
 */
#include "engine/events/EventListenerKeyboard.h"

namespace engine {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    return autoreleased(listener);
}

}  // namespace engine
