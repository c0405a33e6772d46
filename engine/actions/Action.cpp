/*
 * Turns frame time into progress: an interval adds up dt and hands update the elapsed fraction of
 * its duration, while an instant action passes 1 on its step and is then done.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    m_elapsed = 0;
    return true;
}

bool ActionInterval::isDone() const {
    return m_elapsed + TIME_TOLERANCE >= m_duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    // A zero duration already counts as done, so nothing is divided by zero; with duration 2, an
    // elapsed time of 0.5 gives 0.25.
    float t = isDone() ? 1.0f : static_cast<float>(m_elapsed / m_duration);
    update(std::clamp(t, 0.0f, 1.0f));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1.0f);
}

}  // namespace engine
