// Opacity: FadeTo (to a value), FadeIn (to 255) and FadeOut (to 0), each from the opacity at start.
// Only the node's own opacity changes; its children are left alone unless it cascades opacity.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    /// Fades to `opacity` over `duration` seconds (autoreleased).
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    /// A fade to a value has no opposite: nullptr.
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    FadeTo() = default;

    uint8_t m_toOpacity = 255;
    uint8_t m_fromOpacity = 255;
};

class FadeIn : public FadeTo {
public:
    /// Fades to full opacity (autoreleased).
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    /// A FadeOut of the same duration.
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    /// Fades to opacity 0 (autoreleased).
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    /// A FadeIn of the same duration.
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

}  // namespace engine
