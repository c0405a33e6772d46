// Runs the actions of every target each frame, with per-target pause and resume.
//
// A target is retained while it has actions. Adding or removing actions (also the running one, or
// all of a target that is being destroyed) is safe from inside an action's step. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    /// True while an action of a target that is not paused has steps to take.
    bool hasActiveActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // retained; nullptr marks one removed while a frame runs
        size_t stepping = 0;           // how many of them the running frame steps
        bool paused = false;
    };

    Element* find(const Node* target) const;
    void removeAt(Element& element, size_t index);
    void compact();

    std::vector<Element*> m_elements;  // in order of first action, so frames are deterministic
    bool m_updating = false;
};

}  // namespace engine
