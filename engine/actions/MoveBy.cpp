/*
 * Moves a node in a straight line by scaling a delta with progress; RelativeMove applies the
 * result. MoveTo stores an end point and turns it into a delta at each start.
 */
#include "engine/actions/MoveBy.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration, delta);
    return autoreleased(action);
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    m_delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration, position);
    return autoreleased(action);
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    // The zero delta is a placeholder until startWithTarget replaces it.
    MoveBy::initWithDuration(duration, Vec2());
    m_endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_endPosition);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs the start position the base call just recorded: from (10, 0) to (50, 0) gives (40, 0).
    m_delta = m_endPosition - getStartPosition();
    setExactEnd(m_endPosition);
}

}  // namespace engine
