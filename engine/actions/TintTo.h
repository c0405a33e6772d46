// Colour: TintTo (to a colour) and TintBy (by signed steps per channel), from the colour at start.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Math.h"

namespace engine {

class TintTo : public ActionInterval {
public:
    /// Tints to `color` over `duration` seconds (autoreleased).
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    /// A tint to a colour has no opposite: nullptr.
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TintTo() = default;

private:
    Color3B m_to;
    Color3B m_from;
};

class TintBy : public ActionInterval {
public:
    /// Adds the signed deltas to the channels over `duration` seconds, clamped to 0..255 (autoreleased).
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TintBy() = default;

private:
    int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_from;
};

}  // namespace engine
