/*
 * Interpolates a ProgressTimer's percentage from the value captured in startWithTarget to a fixed
 * end, leaving other node types untouched.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->m_to = percentage;
    return autoreleased(a);
}

ProgressTo* ProgressTo::clone() const {
    return create(m_duration, m_to);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // Read at each start, so a rerun continues from the current percentage; a timer at 20 heading
    // for 80 shows 50 halfway.
    m_from = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float time) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) timer->setPercentage(m_from + (m_to - m_from) * time);
}

}  // namespace engine
