// Instant calls: CallFunc runs a function, CallFuncN runs one with the action's target.
//
// The function may remove the target or stop the action that runs it: the action manager and
// sequences keep both alive until the call returns and then stop stepping.
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    /// Calls `function` once when the action runs (autoreleased). An empty function does nothing.
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    /// The same call: a call has no direction.
    CallFunc* reverse() const override;
    void update(float time) override;

protected:
    CallFunc() = default;

private:
    std::function<void()> m_function;
};

class CallFuncN : public ActionInstant {
public:
    /// Calls `function` with the target once when the action runs (autoreleased).
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    /// The same call: a call has no direction.
    CallFuncN* reverse() const override;
    void update(float time) override;

protected:
    CallFuncN() = default;

private:
    std::function<void(Node*)> m_function;
};

}  // namespace engine
