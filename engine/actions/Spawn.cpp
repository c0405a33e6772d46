/*
 * Runs its children against one shared clock, each measured by its own duration. startWithTarget
 * starts them together; step (in seconds) and update (as a fraction) then pass a time to
 * advanceTo, which updates the unfinished children and stops those whose duration is over.
 * m_finished runs parallel to m_actions and records which children have been stopped.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->initWithActions(actions);
    return autoreleased(spawn);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    m_actions.clear();
    float duration = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("actions/Spawn: skipped a null action");
            continue;
        }
        m_actions.emplace_back(action);
        duration = std::max(duration, action->getDuration());
    }
    m_finished.assign(m_actions.size(), false);
    ActionInterval::initWithDuration(duration);
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const RefPtr<FiniteTimeAction>& action : m_actions) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_actions.size());
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        FiniteTimeAction* r = action->reverse();
        if (!r) {
            log("actions/Spawn: no reverse, a child action cannot be reversed");
            return nullptr;
        }
        // In a spawn of 3 seconds, a child of 1 second is over 2 seconds before the end, so its
        // reverse first waits 2 seconds. Wait and child again add up to 3, which keeps the total
        // duration.
        float wait = m_duration - action->getDuration();
        reversed.push_back(wait > 0 ? Sequence::create(DelayTime::create(wait), r) : r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared on each start, or a spawn that is run again would skip the children that ended last
    // time.
    m_finished.assign(m_actions.size(), false);
    for (const RefPtr<FiniteTimeAction>& action : m_actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // Children that reached their end were already stopped in advanceTo and must not be
        // stopped twice.
        if (!m_finished[i]) m_actions[i]->stop();
        m_finished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    m_elapsed += dt;
    advanceTo(m_elapsed, isDone());
}

void Spawn::update(float time) {
    advanceTo(static_cast<double>(time) * m_duration, time >= 1.0f);
}

void Spawn::advanceTo(double now, bool finished) {
    // A child's update may stop the spawn itself; m_target is tested on each round so that the
    // remaining children are then left alone.
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* action = m_actions[i].get();
        double d = action->getDuration();
        // A child of zero duration ends on the first call with a time of 0 or later, so the
        // division by d is not reached for it. At 0.5 seconds, children lasting 2 and 0.25 seconds
        // get 0.25 and 1.
        bool ends = finished || now + TIME_TOLERANCE >= d;
        action->update(ends ? 1.0f : static_cast<float>(now / d));
        // If the update just made stopped the spawn, stop has already stopped this child, as its
        // flag was still false.
        if (ends && m_target) {
            action->stop();
            m_finished[i] = true;
        }
    }
}

}  // namespace engine
