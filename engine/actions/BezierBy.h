// Cubic Bezier moves: BezierBy (points relative to the start, stacking with other moves) and
// BezierTo (absolute points), with their shared BezierConfig.
#pragma once

#include "engine/actions/RelativeMove.h"

namespace engine {

struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

class BezierBy : public RelativeMove {
public:
    /// Follows the curve from the start through the control points to the end, all relative to the
    /// start position, over `duration` seconds (autoreleased).
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    /// The same curve walked backwards.
    BezierBy* reverse() const override;

protected:
    BezierBy() = default;
    Vec2 offsetAt(float time) const override;

    BezierConfig m_config;
};

class BezierTo : public BezierBy {
public:
    /// As BezierBy with absolute points, turned relative when the action starts (autoreleased).
    static BezierTo* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    /// A curve to a point has no opposite: nullptr.
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;

private:
    BezierConfig m_absolute;
};

}  // namespace engine
