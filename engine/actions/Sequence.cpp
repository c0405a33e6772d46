/*
 * Plays child actions back to back by finding the child whose time span holds the current time.
 * initWithActions turns the durations into a table of start times; step (in seconds) and update
 * (as a fraction) both pass a time to advanceTo, which starts, updates and stops children from
 * m_current on. That cursor moves forward until startWithTarget resets it, so an earlier time does
 * not replay finished children.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->initWithActions(actions);
    return autoreleased(sequence);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    m_actions.clear();
    m_starts.assign(1, 0.0f);
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("actions/Sequence: skipped a null action");
            continue;
        }
        m_actions.emplace_back(action);
        // Durations 1, 0 and 2 give the table 0, 1, 1, 3: child i runs from entry i to entry i +
        // 1, and the last entry is the total.
        m_starts.push_back(m_starts.back() + action->getDuration());
    }
    ActionInterval::initWithDuration(m_starts.back());
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const RefPtr<FiniteTimeAction>& action : m_actions) copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_actions.size());
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            log("actions/Sequence: no reverse, a child action cannot be reversed");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Children before the cursor were stopped in advanceTo and later ones never started, so at
    // most one needs stopping.
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    // Own elapsed time rather than a fraction of the duration, so boundaries meet exactly.
    m_elapsed += dt;
    advanceTo(m_elapsed, isDone());
}

void Sequence::update(float time) {
    // A sequence nested in another Sequence or a Spawn is driven through here, so the fraction is
    // turned back into seconds.
    advanceTo(static_cast<double>(time) * m_duration, time >= 1.0f);
}

void Sequence::advanceTo(double now, bool finished) {
    // A pass goes on to the next child only when the current one has ended. With children of 1 and
    // 2 seconds, a time of 1.5 finishes the first and updates the second at (1.5 - 1) / 2 = 0.25.
    while (m_target && m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current].get();
        double begin = m_starts[m_current];
        double end = m_starts[m_current + 1];
        if (!m_currentStarted) {
            // Started only when its turn comes, so a ScaleBy, for example, reads the scale the
            // child before it left.
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        // Once the clock has reached a zero-length child this test fails, since its end equals its
        // begin, and the division by its length is skipped.
        if (!finished && now + TIME_TOLERANCE < end) {
            action->update(static_cast<float>((now - begin) / (end - begin)));
            return;
        }
        action->update(1.0f);
        // A stopped sequence has already stopped this child.
        if (!m_target) return;
        action->stop();
        m_currentStarted = false;
        ++m_current;
    }
}

}  // namespace engine
