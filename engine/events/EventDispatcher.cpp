#include "engine/events/EventDispatcher.h"

namespace engine {

void EventDispatcher::removeEventListenersForTarget(Node*, bool) {}

}  // namespace engine
