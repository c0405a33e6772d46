// A listener's registration held as a value: the listener is heard until its handle is reset, reassigned
// or destroyed, or until the node it is bound to is destroyed, whichever comes first. A node keeps one
// as a member instead of removing its listener by hand. Move-only; main thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

namespace engine {

class ListenerHandle {
public:
    ListenerHandle() = default;
    ~ListenerHandle() { reset(); }
    ListenerHandle(ListenerHandle&& other) noexcept = default;
    ListenerHandle& operator=(ListenerHandle&& other) noexcept;
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;

    /// Unregisters the listener now; nothing when it is already gone (its node or dispatcher died).
    void reset();
    /// The listener while it is registered, else nullptr.
    EventListener* get() const;
    explicit operator bool() const { return get() != nullptr; }

private:
    friend class EventDispatcher;
    explicit ListenerHandle(EventListener* listener) : m_listener(listener) {}

    // Retained, so the handle can tell whether the listener is still registered after its dispatcher
    // or node dropped it.
    RefPtr<EventListener> m_listener;
};

}  // namespace engine
