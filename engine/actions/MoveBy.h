// Straight moves: MoveBy (by an offset, stacking with other moves) and MoveTo (to a point).
#pragma once

#include "engine/actions/RelativeMove.h"

namespace engine {

class MoveBy : public RelativeMove {
public:
    /// Moves by `delta` over `duration` seconds (autoreleased).
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy() = default;
    Vec2 offsetAt(float time) const override { return m_delta * time; }

    Vec2 m_delta;
};

class MoveTo : public MoveBy {
public:
    /// Moves to `position` over `duration` seconds; the offset is fixed when the action starts (autoreleased).
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    /// A move to a point has no opposite: nullptr.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

private:
    Vec2 m_endPosition;
};

}  // namespace engine
