// One finger (or the mouse) on the screen, in design coordinates.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_point; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_point - m_previous; }

    /// Sets the touch's point; `began` also resets the previous and start points.
    void setTouchInfo(int id, const Vec2& point, bool began) {
        m_id = id;
        m_previous = began ? point : m_point;
        if (began) m_start = point;
        m_point = point;
    }

private:
    int m_id = 0;
    Vec2 m_point, m_previous, m_start;
};

}  // namespace engine
