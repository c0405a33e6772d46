// Runs actions one after another on one target.
//
// Boundaries are exact: each child is finished with its end state before the next starts, a
// long frame that spans several children finishes every one of them in turn, and an instant child
// fires once, when the sequence's clock reaches it. A child that removes the target or stops the
// sequence ends the sequence's work for that frame at once.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    /// A sequence of the given actions (autoreleased); null entries are skipped with a log line.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    /// The reversed children in reverse order; nullptr (with a log line) if a child has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float time) override;

protected:
    Sequence() = default;

private:
    /// Brings the children up to `now` seconds from the sequence's start; `finished` ends them all.
    void advanceTo(double now, bool finished);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<float> m_starts;  // start time of each child, then the total
    size_t m_current = 0;         // the first child not yet finished
    bool m_currentStarted = false;
};

}  // namespace engine
