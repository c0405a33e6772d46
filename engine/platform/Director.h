// Runs the frame loop: scene stack, scheduler and actions, drawing, the autorelease pool.
//
// One per process, created on first use; the global state tears it down before every other global
// (engine/base/GlobalState.h). With the manual clock every frame advances by exactly the frame interval and
// never sleeps.
// Main thread only (the task queue of the scheduler is the way in from other threads).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Stage.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class FrameRecorder;
class GLView;
class Renderer;
class Scene;
class Scheduler;

class Director : public Stage {
public:
    static Director* getInstance();
    /// The instance if it exists, without creating one (for destructors that run late).
    static Director* peekInstance();
    static void destroyInstance();

    void runWithScene(Scene* scene);
    /// The new scene takes over before the frame is drawn; the old one exits and is cleaned up.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const override { return m_runningScene; }

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view; }
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const override { return m_renderer; }
    /// The design size.
    Size getWinSize() const override;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    /// The least time a frame of runLoop() takes, whatever the animation interval: a cap on the frame rate
    /// (a battery's choice, or a slow device played on a fast machine). 0, the default, caps nothing. The
    /// manual clock never sleeps, so it is not capped.
    void setMinFrameInterval(double seconds) { m_minFrameInterval = seconds > 0 ? seconds : 0; }
    double getMinFrameInterval() const { return m_minFrameInterval; }
    /// Stops ticking and drawing (the app went to the background); tasks still run.
    void stopAnimation() { m_animating = false; }
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    void end() { m_ending = true; }
    bool isEnding() const { return m_ending; }

    void setManualClock(bool manual) { m_manualClock = manual; }
    bool isManualClock() const { return m_manualClock; }
    /// Draws frames only when asked (fixed-step runs that screenshot now and then).
    void setDrawEnabled(bool enabled) { m_drawEnabled = enabled; }
    bool isDrawEnabled() const { return m_drawEnabled; }
    /// Draws a frame only when something visible changed since the last one drawn, and then only the part
    /// that changed where the renderer keeps its frames (FrameRecorder); and runLoop, while nothing moves,
    /// sleeps until input, a task or a timer. Off by default: a host turns it on.
    void setDrawOnlyChanges(bool on);
    bool isDrawOnlyChanges() const { return m_recorder != nullptr; }
    /// Frames drawn and presented so far (frames where nothing changed are not).
    unsigned long long getDrawnFrames() const { return m_drawnFrames; }
    /// Asks runLoop for the next frame at the frame rate, not after a sleep until input or a timer (a tool
    /// of the host that works frame by frame). Holds for the frame after the current one.
    void requestFrame() { requestFrameWithin(0); }
    /// Asks runLoop to run a frame within `seconds` at the latest (a tool waiting for a moment of its own).
    void requestFrameWithin(double seconds);
    void setClearColor(const Color4B& color) { m_clearColor = color; }

    /// One frame: tasks, scene swap, scheduler (actions first), drawing, autorelease pool.
    void mainLoop();
    /// One frame with the given dt.
    void mainLoop(float dt);
    /// One turn of the loop: the view's events, then a frame. False once the loop has ended (end() or the
    /// view's quit), after the last queued tasks ran. A host whose platform owns the loop calls it per frame.
    bool step();
    /// Runs steps until the loop ends, sleeping to the frame interval unless the clock is manual. Drawing only
    /// changes, while nothing runs (no action, no per-frame callback, no task, no frame asked for) it sleeps
    /// until input, a task from another thread or the next timer; the time slept counts for the timers.
    void runLoop();
    /// Seconds until a frame has work to do: 0 for the next frame, the time to the soonest timer or asked
    /// frame, negative when nothing but input or a task can bring any.
    double secondsUntilWork() const;
    /// Draws the running scene now (also when drawing is off), e.g. for a screenshot.
    void drawScene();

    float getDeltaTime() const { return m_deltaTime; }
    unsigned long long getTotalFrames() const { return m_totalFrames; }
    double getTotalTime() const { return m_totalTime; }

    Scheduler* getScheduler() const override { return m_scheduler.get(); }
    ActionManager* getActionManager() const override { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const override { return m_eventDispatcher.get(); }

    /// Runs after every frame (the host uses it for screenshots and scripts).
    void setAfterFrameHook(std::function<void()> hook) { m_afterFrame = std::move(hook); }

    /// Maps each frame's measured dt to the dt the frame runs with, before the scheduler sees it (a run
    /// that holds its clock to the music's play position). One at a time; `owner` names who set it, so
    /// that clearing by someone else changes nothing.
    using FrameTimeFilter = std::function<float(float dt)>;
    void setFrameTimeFilter(const void* owner, FrameTimeFilter filter);
    void clearFrameTimeFilter(const void* owner);
    bool hasFrameTimeFilter(const void* owner) const { return m_filterOwner == owner && m_frameTimeFilter; }

private:
    Director();
    ~Director();
    void swapScenes();
    void purge();
    /// After a sleep with nothing running: the time slept goes to the timers (nothing else was due), so
    /// the frame that follows starts from now and a touch's first frame does not take it as its step.
    void catchUp();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<Renderer> m_nullRenderer;
    std::unique_ptr<GLView> m_headlessView;
    Renderer* m_renderer = nullptr;
    GLView* m_view = nullptr;

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    bool m_nextIsPop = false;
    std::vector<Scene*> m_stack;  // retained

    double m_animationInterval = 1.0 / 60.0;
    double m_minFrameInterval = 0;
    bool m_animating = true;
    bool m_ending = false;
    bool m_manualClock = false;
    bool m_drawEnabled = true;
    Color4B m_clearColor{0, 0, 0, 255};
    float m_deltaTime = 0;
    unsigned long long m_totalFrames = 0;
    double m_totalTime = 0;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_haveLastFrame = false;
    std::function<void()> m_afterFrame;
    std::unique_ptr<FrameRecorder> m_recorder;
    unsigned long long m_drawnFrames = 0;
    double m_frameWithin = -1;  // asked for by the current frame; negative: not asked
    double m_askedWithin = -1;  // what the last finished frame asked for
    FrameTimeFilter m_frameTimeFilter;
    const void* m_filterOwner = nullptr;
};

}  // namespace engine
