// Tweens a ProgressTimer's percentage from wherever it stands when the action starts to a target value.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressTo : public ActionInterval {
public:
    /// Autoreleased.
    static ProgressTo* create(float duration, float percentage);

    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ProgressTo() = default;
    float m_from = 0, m_to = 0;
};

}  // namespace engine
