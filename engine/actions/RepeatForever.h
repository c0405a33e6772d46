// Runs an interval action over and over; it never finishes, so only stopping it ends it.
//
// Time left over at the end of one run carries into the next. It cannot be nested in a Sequence,
// Spawn or Repeat, which need an end.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class RepeatForever : public ActionInterval {
public:
    /// Repeats `action` until stopped (autoreleased); nullptr (with a log line) for a null action.
    static RepeatForever* create(ActionInterval* action);

    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    RepeatForever* clone() const override;
    /// The reversed action repeated forever; nullptr if it has no reverse.
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}

protected:
    RepeatForever() = default;

private:
    RefPtr<ActionInterval> m_inner;
};

}  // namespace engine
