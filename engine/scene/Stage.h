// What the scene graph needs of whatever runs it: the services of the frame loop and the design size.
//
// The director registers itself here while it exists, so nodes, listeners and the scroll view ask the
// stage instead of reaching up to the director. Main thread only.
#pragma once

#include "engine/base/Math.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Stage {
public:
    /// The running stage, or null before one exists and after it is torn down.
    static Stage* current() { return s_current; }
    /// The running stage, made on first use by the maker its runner registered (the director makes
    /// itself on first use, as before).
    static Stage* get() {
        if (!s_current && s_maker) s_maker();
        return s_current;
    }
    /// Installed once by the runner's translation unit.
    static void setMaker(void (*maker)()) { s_maker = maker; }

    virtual Scheduler* getScheduler() const = 0;
    virtual ActionManager* getActionManager() const = 0;
    virtual EventDispatcher* getEventDispatcher() const = 0;
    virtual Renderer* getRenderer() const = 0;
    virtual Scene* getRunningScene() const = 0;
    /// The design size.
    virtual Size getWinSize() const = 0;

protected:
    Stage() = default;
    virtual ~Stage() = default;
    static void setCurrent(Stage* stage) { s_current = stage; }

private:
    static inline Stage* s_current = nullptr;
    static inline void (*s_maker)() = nullptr;
};

}  // namespace engine
