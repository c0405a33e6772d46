#include "engine/events/ListenerHandle.h"

#include "engine/events/EventDispatcher.h"

namespace engine {

ListenerHandle& ListenerHandle::operator=(ListenerHandle&& other) noexcept {
    if (this != &other) {
        reset();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

void ListenerHandle::reset() {
    // Taken out first: removal may release the last other reference and run code that looks here again.
    RefPtr<EventListener> listener = std::move(m_listener);
    if (listener && listener->m_dispatcher) listener->m_dispatcher->removeEventListener(listener.get());
}

EventListener* ListenerHandle::get() const {
    return m_listener && m_listener->m_registered ? m_listener.get() : nullptr;
}

}  // namespace engine
