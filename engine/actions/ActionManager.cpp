/*
 * Keeps one element per target, each with a list of running actions, and steps them by index once
 * per update. Removal during a pass stops and releases the action but leaves a null slot, so
 * indices held by callers up the stack stay right. While m_updating is set, removeAt leaves the
 * cleanup to the compact at the end of the pass. Elements live on the heap, so growing m_elements
 * does not move them.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    for (Element* e : m_elements) {
        if (e->target == target) return e;
    }
    return nullptr;
}

// The paused argument counts only when this call creates the element; an existing one keeps its
// own state. An action already in the list is ignored, not restarted.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action) {
        log("actions/ActionManager: ignored a null action");
        return;
    }
    if (!KORVANE_ASSERT(target, "actions/ActionManager: an action run without a target")) return;
    // A node being destroyed cannot be retained; the manager would step a freed node.
    if (!KORVANE_ASSERT(target->getReferenceCount() > 0, "actions/ActionManager: an action run on a released node")) {
        return;
    }
    Element* e = find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        e->paused = paused;
        target->retain();
        m_elements.push_back(e);
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element& e, size_t index) {
    Action* action = e.actions[index];
    if (!action) return;
    // Cleared before stop and release, so a call that comes back for the same slot finds null and
    // cannot release twice.
    e.actions[index] = nullptr;
    // Stopped before the release, so a sequence removed from inside its own step sees that it must end.
    action->stop();
    action->release();
    if (!m_updating) compact();
}

// Drops the null slots, deletes elements left without actions and gives back the retain that
// addAction took on their targets.
void ActionManager::compact() {
    std::vector<Element*> kept;
    std::vector<Node*> freed;
    for (Element* e : m_elements) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty()) {
            freed.push_back(e->target);
            delete e;
        } else {
            kept.push_back(e);
        }
    }
    m_elements.swap(kept);
    // Released last: a target freed here may remove actions of others from its destructor.
    for (Node* target : freed) target->release();
}

void ActionManager::removeAllActions() {
    // Holding the flag keeps removeAt from compacting, which could delete the element under this
    // loop. The former value is restored, so a call from inside update still leaves compaction to
    // update.
    bool was = m_updating;
    m_updating = true;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        for (size_t j = 0; j < m_elements[i]->actions.size(); ++j) removeAt(*m_elements[i], j);
    }
    m_updating = was;
    if (!m_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    bool was = m_updating;
    m_updating = true;
    for (size_t j = 0; j < e->actions.size(); ++j) removeAt(*e, j);
    m_updating = was;
    if (!m_updating) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : m_elements) {
        for (size_t j = 0; j < e->actions.size(); ++j) {
            if (e->actions[j] == action) {
                removeAt(*e, j);
                // Returning at once matters: outside a pass removeAt has compacted, so e may
                // already be deleted.
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j] && e->actions[j]->getTag() == tag) {
            removeAt(*e, j);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    bool was = m_updating;
    m_updating = true;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j] && e->actions[j]->getTag() == tag) removeAt(*e, j);
    }
    m_updating = was;
    if (!m_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = find(target)) {
        for (Action* a : e->actions) {
            if (a && a->getTag() == tag) return a;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Element* e : m_elements) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

bool ActionManager::hasActiveActions() const {
    for (const Element* e : m_elements) {
        if (e->paused) continue;
        for (const Action* a : e->actions) {
            if (a) return true;
        }
    }
    return false;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an element nothing is recorded, so pausing a target before its first action has no
    // effect.
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Indices, not iterators: steps may add targets and actions; those added now start next frame,
    // also on targets whose turn comes later in this frame, so every count is taken up front.
    size_t elements = m_elements.size();
    // With 2 actions listed, stepping is 2; a third added by the first one's step goes to index 2
    // and waits for the next update. An element created meanwhile lies beyond `elements`.
    for (Element* e : m_elements) e->stepping = e->actions.size();
    for (size_t i = 0; i < elements; ++i) {
        Element* e = m_elements[i];
        // Read once per target: a step that pauses its own target does not hold back that target's
        // remaining actions in this pass.
        if (e->paused) continue;
        for (size_t j = 0; j < e->stepping; ++j) {
            Action* action = e->actions[j];
            if (!action) continue;
            action->retain();  // the step may remove it
            action->step(dt);
            // The slot is null if the step removed the action, which must then not be removed
            // again.
            if (e->actions[j] == action && action->isDone()) removeAt(*e, j);
            action->release();
        }
    }
    m_updating = false;
    compact();
}

}  // namespace engine
