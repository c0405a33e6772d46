/*
 * Tweens a node's opacity linearly from the value read in startWithTarget to a fixed end, so that
 * call must come before update. FadeIn and FadeOut only preset the end, 255 or 0, and inherit the
 * tween.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    return autoreleased(action);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_toOpacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fromOpacity = target ? target->getOpacity() : 255;
}

void FadeTo::update(float time) {
    if (!m_target) return;
    // Eases may overshoot past [0, 1]; the opacity still stays a valid byte.
    float value = m_fromOpacity + (static_cast<float>(m_toOpacity) - m_fromOpacity) * time;
    // Clamping comes before the cast because converting an out-of-range float to uint8_t is
    // undefined. Fading 0 to 200 gives 100 at time 0.5, while an eased time of 1.3 gives 260,
    // stored as 255.
    m_target->setOpacity(static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value)))));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration, 0);
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

FadeTo* FadeOut::reverse() const {
    // The reverse also starts from the opacity it finds, so it need not begin at 0.
    return FadeIn::create(m_duration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

}  // namespace engine
