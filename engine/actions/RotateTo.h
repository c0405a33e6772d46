// Rotation in degrees, clockwise: RotateTo (the short way round to an angle) and RotateBy (by an angle).
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    /// Turns to `degrees` along the shorter way round over `duration` seconds and ends with the
    /// rotation equal to `degrees` (autoreleased).
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateTo* clone() const override;
    /// A turn to an angle has no opposite: nullptr.
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateTo() = default;

private:
    float m_endAngle = 0;
    float m_startAngle = 0;
    float m_diff = 0;
};

class RotateBy : public ActionInterval {
public:
    /// Turns by `degrees` over `duration` seconds (autoreleased).
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateBy() = default;

private:
    float m_delta = 0;
    float m_startAngle = 0;
};

}  // namespace engine
