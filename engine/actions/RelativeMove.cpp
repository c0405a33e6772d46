#include "engine/actions/RelativeMove.h"

#include "engine/scene/Node.h"

namespace engine {

void RelativeMove::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target ? target->getPosition() : Vec2();
    m_previousPosition = m_startPosition;
    m_firstStart = m_startPosition;
    m_hasExactEnd = false;
}

void RelativeMove::setExactEnd(const Vec2& end) {
    m_exactEnd = end;
    m_hasExactEnd = true;
}

void RelativeMove::update(float time) {
    if (!m_target) return;
    // Whatever moved the node since our last update shifts our path by the same amount.
    m_startPosition += m_target->getPosition() - m_previousPosition;
    Vec2 next = m_startPosition + offsetAt(time);
    // start + (end - start) need not round back to end; an unshifted To move lands on its point.
    if (time >= 1.0f && m_hasExactEnd && m_startPosition == m_firstStart) next = m_exactEnd;
    m_target->setPosition(next);
    m_previousPosition = next;
}

}  // namespace engine
