// Easing: ActionEase runs an inner interval action along a curve of its progress; the rate eases
// EaseIn, EaseOut and EaseInOut (progress to the power `rate`) live here too.
//
// Every ease maps 0 to 0 and 1 to 1 exactly, so an eased move ends where the plain one does; in
// between some curves overshoot (back, elastic).
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    ActionEase* clone() const override = 0;
    /// The reversed inner action with the mirrored curve, so the path is retraced; nullptr if the
    /// inner action has no reverse.
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    ActionEase() = default;
    /// The curve on (0, 1); the ends are fixed by update.
    virtual float ease(float time) const = 0;
    /// A new ease of type E around `action` (autoreleased); nullptr (with a log line) for a null action.
    template <typename E>
    static E* make(ActionInterval* action) {
        if (!action) {
            logMissingAction();
            return nullptr;
        }
        auto* e = new E();
        e->initWithAction(action);
        return autoreleased(e);
    }
    static void logMissingAction();

    RefPtr<ActionInterval> m_inner;
};

class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    float m_rate = 2;
};

class EaseIn : public EaseRateAction {
public:
    /// t^rate (autoreleased).
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    /// The reversed action with the inverse curve t^(1/rate).
    EaseIn* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseOut : public EaseRateAction {
public:
    /// t^(1/rate) (autoreleased).
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    /// The reversed action with the inverse curve t^rate.
    EaseOut* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseInOut : public EaseRateAction {
public:
    /// t^rate on the first half, mirrored on the second (autoreleased).
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

protected:
    float ease(float time) const override;
};

}  // namespace engine
