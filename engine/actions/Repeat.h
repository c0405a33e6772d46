// Runs an action a fixed number of times in a row, restarting it from the node's state each time.
//
// Counts exactly: every run ends with its end state, also when one frame spans several runs.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    /// Runs `action` `times` times (autoreleased); nullptr (with a log line) for a null action.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }
    Repeat* clone() const override;
    /// The reversed action repeated as often; nullptr if it has no reverse.
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float time) override;

protected:
    Repeat() = default;

private:
    /// Brings the runs up to `now` seconds from the start; `finished` completes them all.
    void advanceTo(double now, bool finished);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned int m_times = 1;
    unsigned int m_done = 0;
    bool m_innerRunning = false;
};

}  // namespace engine
