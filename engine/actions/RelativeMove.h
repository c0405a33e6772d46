// Base of the position actions that stack: MoveBy, JumpBy, BezierBy and their To forms.
//
// Each update adds only this action's own change of offset since its previous update to wherever
// the node stands, so drags that set the position directly and other running moves add up.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Math.h"

namespace engine {

class RelativeMove : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RelativeMove* clone() const override = 0;

protected:
    RelativeMove() = default;
    /// The offset from the start position at progress `time`.
    virtual Vec2 offsetAt(float time) const = 0;
    /// The To forms land exactly on their end point when nothing else moved the node meanwhile.
    void setExactEnd(const Vec2& end);
    const Vec2& getStartPosition() const { return m_startPosition; }

private:
    Vec2 m_startPosition;
    Vec2 m_previousPosition;
    Vec2 m_firstStart;
    Vec2 m_exactEnd;
    bool m_hasExactEnd = false;
};

}  // namespace engine
