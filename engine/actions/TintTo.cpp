/*
 * Fades a node's colour channel by channel from the colour read at start. TintTo and TintBy share
 * the channel helper: one passes the distance to its end colour as the delta, the other its signed
 * step. Each update works from the start colour and not from the last one set, so rounding errors
 * do not add up.
 */
#include "engine/actions/TintTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t channel(float from, float delta, float time) {
    float value = from + delta * time;
    // Clamped before the cast, since a byte holds only 0 to 255; rounding to the nearest value
    // keeps 254.9 from being cut to 254.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
}
}  // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration, color);
    return autoreleased(action);
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    ActionInterval::initWithDuration(duration);
    m_to = color;
    return true;
}

TintTo* TintTo::clone() const {
    return create(m_duration, m_to);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read once per start, so a clone or a second run fades from whatever colour the node has by
    // then.
    m_from = target ? target->getColor() : Color3B();
}

void TintTo::update(float time) {
    if (!m_target) return;
    // The deltas may be negative: from 200 to 50 the delta is -150, which gives 125 halfway.
    m_target->setColor(Color3B(channel(m_from.r, static_cast<float>(m_to.r) - m_from.r, time),
                               channel(m_from.g, static_cast<float>(m_to.g) - m_from.g, time),
                               channel(m_from.b, static_cast<float>(m_to.b) - m_from.b, time)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new TintBy();
    action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
    return autoreleased(action);
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    ActionInterval::initWithDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const {
    return create(m_duration, m_deltaR, m_deltaG, m_deltaB);
}

TintBy* TintBy::reverse() const {
    // Negation widens the value to int, hence the casts. The reverse leads back to the first
    // colour only if no channel was clamped: 200 plus 100 stops at 255, and taking off 100 then
    // ends at 155.
    return create(m_duration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                  static_cast<int16_t>(-m_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target ? target->getColor() : Color3B();
}

void TintBy::update(float time) {
    if (!m_target) return;
    // The result is clamped, not the delta: from 200 with a step of 100, a channel reaches 255 at
    // a time of 0.55 and stays there.
    m_target->setColor(Color3B(channel(m_from.r, m_deltaR, time), channel(m_from.g, m_deltaG, time),
                               channel(m_from.b, m_deltaB, time)));
}

}  // namespace engine
