/*
 * Wraps a stored function as an instant action, with the call made in update. Clones and reverses
 * carry a copy of the function, so state it captured by value is copied, while anything it points
 * to is shared.
 */
#include "engine/actions/CallFunc.h"

#include "engine/base/RefPtr.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    return autoreleased(action);
}

CallFunc* CallFunc::clone() const {
    return create(m_function);
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    if (!m_function) return;
    // Held for the call: the function may drop the last other reference to this action.
    RefPtr<CallFunc> self(this);
    m_function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->m_function = std::move(function);
    return autoreleased(action);
}

CallFuncN* CallFuncN::clone() const {
    return create(m_function);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    if (!m_function) return;
    // The function is stored inside this object, so losing the object during the call would
    // destroy the function while it runs.
    RefPtr<CallFuncN> self(this);
    m_function(m_target);
}

}  // namespace engine
