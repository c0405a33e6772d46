/*
 * Plays one inner action several times by mapping total elapsed time onto the current run. Both
 * step and update feed advanceTo, which starts, updates and stops the inner action and counts
 * finished runs in m_done.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("actions/Repeat: no action to repeat");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->initWithAction(action, times);
    return autoreleased(repeat);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    m_inner = action;
    m_times = times;
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_done = 0;
    m_innerRunning = false;
}

void Repeat::stop() {
    // The inner action is stopped only while a run is open, since advanceTo has already stopped
    // completed ones.
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    m_elapsed += dt;
    advanceTo(m_elapsed, isDone());
}

void Repeat::update(float time) {
    advanceTo(static_cast<double>(time) * m_duration, time >= 1.0f);
}

void Repeat::advanceTo(double now, bool finished) {
    double each = m_inner->getDuration();
    while (m_target && m_done < m_times) {
        if (!m_innerRunning) {
            m_inner->startWithTarget(m_target);
            m_innerRunning = true;
        }
        double runStart = each * m_done;
        // With runs of 0.5 seconds and now at 1.2, two runs complete and the third gets (1.2 -
        // 1.0) / 0.5 = 0.4. A zero-length run fails this test when now is not negative, so it
        // completes without reaching the division.
        if (!finished && now + TIME_TOLERANCE < runStart + each) {
            m_inner->update(static_cast<float>((now - runStart) / each));
            return;
        }
        m_inner->update(1.0f);
        if (!m_target) return;  // stopped from inside the run, which stop() has ended
        m_inner->stop();
        m_innerRunning = false;
        ++m_done;
    }
}

}  // namespace engine
