// Runs a widget's stored callback action at once on a target node, the way the toolkit's widgets hand
// themselves to their callbacks (a call-function action that takes a node receives the target).
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

/// Does nothing for a null action. The action is kept alive for the call, so a callback may replace the
/// very action that runs it.
inline void xom_RunInstant(engine::ActionInstant* action, engine::Node* target) {
    if (!action) return;
    engine::RefPtr<engine::ActionInstant> keep(action);
    action->startWithTarget(target);
    action->step(0.0f);
    action->stop();
}
