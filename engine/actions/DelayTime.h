// A wait of a fixed time that changes nothing; the spacer of sequences.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    /// Waits `duration` seconds (autoreleased).
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    /// A wait of the same time.
    DelayTime* reverse() const override;
    void update(float) override {}

protected:
    DelayTime() = default;
};

}  // namespace engine
