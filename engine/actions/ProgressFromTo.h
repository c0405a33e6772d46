// Tweens a ProgressTimer's percentage from one value to another over a duration.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressFromTo : public ActionInterval {
public:
    /// Autoreleased.
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    /// From the end value back to the start value.
    ProgressFromTo* reverse() const override;
    void update(float time) override;

protected:
    ProgressFromTo() = default;
    float m_from = 0, m_to = 0;
};

}  // namespace engine
