// Parabolic jumps: JumpBy (by an offset, stacking with other moves) and JumpTo (to a point).
#pragma once

#include "engine/actions/RelativeMove.h"

namespace engine {

class JumpBy : public RelativeMove {
public:
    /// Moves by `delta` over `duration` seconds in `jumps` arcs of `height` above the straight path
    /// (autoreleased).
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy() = default;
    Vec2 offsetAt(float time) const override;

    Vec2 m_delta;
    float m_height = 0;
    int m_jumps = 1;
};

class JumpTo : public JumpBy {
public:
    /// Jumps to `position`; the offset is fixed when the action starts (autoreleased).
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    /// A jump to a point has no opposite: nullptr.
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    JumpTo() = default;

private:
    Vec2 m_endPosition;
};

}  // namespace engine
