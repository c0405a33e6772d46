// Hears the custom events of one name (EventDispatcher::dispatchCustomEvent).
#pragma once

#include <functional>
#include <string>

#include "engine/events/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    /// An autoreleased listener for events named `eventName`.
    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return m_eventName; }

private:
    friend class EventDispatcher;
    EventListenerCustom(std::string eventName, Callback callback)
        : EventListener(Type::CUSTOM), m_eventName(std::move(eventName)), m_callback(std::move(callback)) {}

    std::string m_eventName;
    Callback m_callback;
};

}  // namespace engine
