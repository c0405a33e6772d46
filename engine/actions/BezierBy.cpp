#include "engine/actions/BezierBy.h"

namespace engine {

namespace {
// The cubic from 0 through b and c to d; at t = 1 the first three terms vanish, so the end is exact.
float bezierAt(float b, float c, float d, float t) {
    float u = 1.0f - t;
    return 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    action->initWithDuration(duration, config);
    return autoreleased(action);
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    m_config = config;
    return true;
}

BezierBy* BezierBy::clone() const {
    return create(m_duration, m_config);
}

BezierBy* BezierBy::reverse() const {
    // Seen from the old end point, the old start lies at -end and the control points swap.
    BezierConfig r;
    r.endPosition = -m_config.endPosition;
    r.controlPoint_1 = m_config.controlPoint_2 - m_config.endPosition;
    r.controlPoint_2 = m_config.controlPoint_1 - m_config.endPosition;
    return create(m_duration, r);
}

Vec2 BezierBy::offsetAt(float time) const {
    const BezierConfig& c = m_config;
    return Vec2(bezierAt(c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, time),
                bezierAt(c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, time));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->initWithDuration(duration, config);
    return autoreleased(action);
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
    BezierBy::initWithDuration(duration, BezierConfig());
    m_absolute = config;
    return true;
}

BezierTo* BezierTo::clone() const {
    return create(m_duration, m_absolute);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2& start = getStartPosition();
    m_config.endPosition = m_absolute.endPosition - start;
    m_config.controlPoint_1 = m_absolute.controlPoint_1 - start;
    m_config.controlPoint_2 = m_absolute.controlPoint_2 - start;
    setExactEnd(m_absolute.endPosition);
}

}  // namespace engine
