/*
 * Supplies a hopping path to RelativeMove, whose update adds offsetAt to the start position.
 * JumpTo reuses that path and only works out its delta once startWithTarget knows where the node
 * stands.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

namespace engine {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(duration, delta, height, jumps);
    return autoreleased(action);
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    ActionInterval::initWithDuration(duration);
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}

JumpBy* JumpBy::reverse() const {
    // Height keeps its sign, so the way back also arcs upwards.
    return create(m_duration, -m_delta, m_height, m_jumps);
}

Vec2 JumpBy::offsetAt(float time) const {
    // Each arc is 4h·f·(1 − f) over its own fraction f, so it starts and ends on the straight path.
    float frac = std::fmod(time * static_cast<float>(m_jumps), 1.0f);
    float arc = m_height * 4.0f * frac * (1.0f - frac);
    // With height 50 and 2 jumps, time 0.25 gives frac 0.5 and an arc of 50, the peak. At time 1,
    // fmod(2, 1) is 0, so the offset is exactly the delta.
    return Vec2(m_delta.x * time, m_delta.y * time + arc);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration, position, height, jumps);
    return autoreleased(action);
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    JumpBy::initWithDuration(duration, Vec2(), height, jumps);
    m_endPosition = position;
    return true;
}

JumpTo* JumpTo::clone() const {
    return create(m_duration, m_endPosition, m_height, m_jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    m_delta = m_endPosition - getStartPosition();
    // Must follow the base start, which records the start position and clears any earlier exact
    // end.
    setExactEnd(m_endPosition);
}

}  // namespace engine
