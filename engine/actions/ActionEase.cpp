/*
 * Reshapes the progress of an inner action: the ease is timed like any interval action, and its
 * update passes the curved progress on to the inner action's update. The inner action is started
 * and stopped along with the ease but is not stepped here, so the ease alone keeps time. Each rate
 * ease supplies just its curve and the matching clone and reverse, which wrap a copy or the
 * reverse of the inner action.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

// -- the base ---------------------------------------------------------------------------------------------

void ActionEase::logMissingAction() {
    log("actions/ActionEase: no action to ease");
}

// Takes over the inner action's duration at this moment; a later change to the inner duration does
// not reach the ease.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    m_inner = action;
    ActionInterval::initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // Must come before the base stop, which clears m_target: the pointer tells whether the inner
    // action was started and still needs its stop.
    if (m_inner && m_target) m_inner->stop();
    ActionInterval::stop();
}

// The ends bypass the curve because some curves miss them: 2^(10(t-1)) is about 0.001 at t = 0.
// Eased values in between are not clamped, so the inner action can receive progress below 0 or
// above 1.
void ActionEase::update(float time) {
    if (!m_inner) return;
    float eased = time <= 0.0f ? 0.0f : (time >= 1.0f ? 1.0f : ease(time));
    m_inner->update(eased);
}

// -- rate eases -------------------------------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* e = make<EaseIn>(action);
    if (e) e->m_rate = rate;
    return e;
}
EaseIn* EaseIn::clone() const {
    return create(m_inner->clone(), m_rate);
}
// A rate of 2 becomes 0.5: at t = 0.25 the forward curve gives 0.0625 and the reversed one 0.5.
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r, 1.0f / m_rate) : nullptr;
}
float EaseIn::ease(float t) const {
    return std::pow(t, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* e = make<EaseOut>(action);
    if (e) e->m_rate = rate;
    return e;
}
EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}
EaseOut* EaseOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r, 1.0f / m_rate) : nullptr;
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    EaseInOut* e = make<EaseInOut>(action);
    if (e) e->m_rate = rate;
    return e;
}
EaseInOut* EaseInOut::clone() const {
    return create(m_inner->clone(), m_rate);
}
// The rate stays as it is, since the curve is symmetric about its midpoint.
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r, m_rate) : nullptr;
}
// With rate 2, t = 0.25 doubles to 0.5 and gives 0.125, while t = 0.75 doubles to 1.5 and gives
// 0.875. Both halves meet at 0.5.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, m_rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, m_rate);
}

}  // namespace engine
