// Scaling: ScaleTo (to a scale) and ScaleBy (by a factor of the scale at start).
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    /// Scales both axes to `scale` over `duration` seconds (autoreleased).
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    /// A scale to a value has no opposite: nullptr.
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ScaleTo() = default;

    float m_argX = 1, m_argY = 1;  // the end scale, or for ScaleBy the factor
    float m_startX = 1, m_startY = 1;
    float m_endX = 1, m_endY = 1;
};

class ScaleBy : public ScaleTo {
public:
    /// Multiplies the scale at start by `scale` over `duration` seconds (autoreleased).
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    /// The inverse factor; nullptr for a factor of 0, which cannot be undone.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

}  // namespace engine
