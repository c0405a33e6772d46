#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(duration, degrees);
    return autoreleased(action);
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    m_endAngle = degrees;
    return true;
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_endAngle);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both angles in (-360, 360), then the difference folded into [-180, 180] so the turn is the short one.
    m_startAngle = target ? std::fmod(target->getRotation(), 360.0f) : 0.0f;
    m_diff = std::fmod(m_endAngle, 360.0f) - m_startAngle;
    if (m_diff > 180.0f) m_diff -= 360.0f;
    if (m_diff < -180.0f) m_diff += 360.0f;
}

void RotateTo::update(float time) {
    if (!m_target) return;
    // The short way may end a turn away from the angle asked for (350 -> 370 for 10); the last
    // update settles on the angle itself, which looks the same.
    m_target->setRotation(time >= 1.0f ? m_endAngle : m_startAngle + m_diff * time);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration, degrees);
    return autoreleased(action);
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    m_delta = degrees;
    return true;
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_delta);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_delta);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startAngle = target ? target->getRotation() : 0.0f;
}

void RotateBy::update(float time) {
    if (m_target) m_target->setRotation(m_startAngle + m_delta * time);
}

}  // namespace engine
