// A touch listener that sees touches one at a time. Answering true from onTouchBegan claims the touch:
// this listener then gets its moved, ended and cancelled calls, and with swallowing on, no listener
// below it is offered the touch at all.
#pragma once

#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    /// An autoreleased listener with no handlers; a missing onTouchBegan never claims.
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { m_swallowTouches = swallow; }
    bool isSwallowTouches() const { return m_swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    bool m_swallowTouches = false;
};

}  // namespace engine
