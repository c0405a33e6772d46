// Base classes of every action: Action, FiniteTimeAction, ActionInterval (timed) and ActionInstant.
//
// An interval action counts every step's dt, from its first step on, so an action started while the
// frame clock reads t ends exactly when the clock reads t + duration.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;
    /// The opposite action (autoreleased), or nullptr where there is none.
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    /// Called once when the action finishes or is removed; the target pointer is cleared.
    virtual void stop();
    /// Advances by dt seconds.
    virtual void step(float dt);
    /// Applies progress `time` in [0, 1].
    virtual void update(float time);

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(Node* target) { m_originalTarget = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    unsigned int getFlags() const { return m_flags; }
    void setFlags(unsigned int flags) { m_flags = flags; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
    unsigned int m_flags = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    /// How far a sum of frame times may fall short of a boundary and still reach it: frame times
    /// are floats, and sixty frames of 1/60 s add up to a hair under one second.
    static constexpr double TIME_TOLERANCE = 1e-6;

    bool initWithDuration(float duration);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    double m_elapsed = 0;  // double: float sums drift by more than the tolerance within minutes
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool m_done = false;
};

}  // namespace engine
