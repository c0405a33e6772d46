// A turn of the mouse wheel or a scroll on a trackpad, where the pointer stands. The amounts are in wheel
// notches (a trackpad gives fractions); y > 0 is away from the player ("up"), x > 0 to the right, whatever
// way the platform's own setting turns the wheel.
#pragma once

#include "engine/base/Math.h"
#include "engine/events/Event.h"

namespace engine {

class EventMouse : public Event {
public:
    EventMouse(const Vec2& location, float scrollX, float scrollY)
        : Event(Type::MOUSE), m_location(location), m_scrollX(scrollX), m_scrollY(scrollY) {}

    /// The pointer, in design space.
    const Vec2& getLocation() const { return m_location; }
    float getScrollX() const { return m_scrollX; }
    float getScrollY() const { return m_scrollY; }

private:
    Vec2 m_location;
    float m_scrollX, m_scrollY;
};

}  // namespace engine
