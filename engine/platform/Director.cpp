/*
 * Runs frames and decides when the next one is due. runLoop() calls step(), which polls the view
 * and enters mainLoop(); that runs tasks, swaps scenes, updates timers and actions, draws and
 * empties the autorelease pool. Scene calls only record a wish in m_nextScene, and swapScenes()
 * carries it out at fixed points of the frame. The stack, the next scene and the running scene
 * each hold a reference of their own. When only changes are drawn, secondsUntilWork() sets the
 * length of the sleep and catchUp() hands the slept time to the timers.
 */
#include "engine/platform/Director.h"

#include <algorithm>
#include <thread>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/GlobalState.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/services/Scheduler.h"

namespace engine {

namespace {
Director* g_director = nullptr;
// The scene graph asks the stage for its services; before any director exists it makes one.
const bool g_stageMaker = (Stage::setMaker([] { Director::getInstance(); }), true);
}  // namespace

Director* Director::getInstance() {
    if (!g_director) {
        g_director = new Director();
        GlobalState::add(GlobalState::DIRECTOR, "Director", &Director::destroyInstance);
    }
    return g_director;
}

Director* Director::peekInstance() {
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director) return;
    // g_director still points here during the purge, so a scene that asks for the Director while
    // leaving gets this one and does not create another.
    g_director->purge();
    delete g_director;
    g_director = nullptr;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_nullRenderer(std::make_unique<NullRenderer>()),
      m_headlessView(std::make_unique<HeadlessView>()) {
    // The null renderer and headless view are the fallbacks that setRenderer() and setOpenGLView()
    // also use for null, so neither pointer is ever null.
    m_renderer = m_nullRenderer.get();
    setCurrent(this);
    m_view = m_headlessView.get();
    ActionManager* actions = m_actionManager.get();
    m_scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions, Scheduler::PRIORITY_SYSTEM,
                                false);
}

Director::~Director() {
    setCurrent(nullptr);
}

// The running scene exits while all services still exist. unscheduleAll() comes last so that it
// also covers what exit hooks, tasks or destructors scheduled on the way.
void Director::purge() {
    if (m_runningScene) {
        if (m_runningScene->isRunning()) m_runningScene->onExit();
        m_runningScene->cleanup();
        m_runningScene->release();
    }
    m_runningScene = nullptr;
    if (m_nextScene) m_nextScene->release();
    m_nextScene = nullptr;
    for (Scene* s : m_stack) s->release();
    m_stack.clear();
    m_actionManager->removeAllActions();
    m_scheduler->runMainThreadTasks();
    AutoreleasePool::getInstance()->clear();
    m_scheduler->unscheduleAll();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    m_stack.push_back(scene);
    // A scene still waiting for its swap loses only this reference and stays on the stack. After
    // pushing A and B within one frame, B enters and A waits beneath it until B is popped.
    if (m_nextScene) m_nextScene->release();
    scene->retain();
    m_nextScene = scene;
    m_nextIsPop = false;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_stack.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot free it.
    scene->retain();
    m_stack.back()->release();
    m_stack.back() = scene;
    if (m_nextScene) m_nextScene->release();
    scene->retain();
    m_nextScene = scene;
    m_nextIsPop = true;  // the replaced scene leaves for good
}

void Director::popScene() {
    if (m_stack.empty()) return;
    m_stack.back()->release();  // still retained as running scene until the swap
    m_stack.pop_back();
    // Popping the last scene ends the loop without a swap; the scene stays the running one until
    // purge() makes it exit.
    if (m_stack.empty()) {
        end();
        return;
    }
    if (m_nextScene) m_nextScene->release();
    m_nextScene = m_stack.back();
    m_nextScene->retain();
    m_nextIsPop = true;
}

void Director::swapScenes() {
    if (!m_nextScene) return;
    Scene* old = m_runningScene;
    // The running scene holds a reference of its own (handed over from m_nextScene).
    m_runningScene = m_nextScene;
    // Cleared before the scene hooks run, so a change asked for in onExit() or onEnter() is kept
    // for the next swap.
    m_nextScene = nullptr;
    if (old) {
        if (old->isRunning()) old->onExit();
        // A scene covered by a push is still on the stack and only exits, without cleanup. The
        // search catches mixed requests: with A running, replacing it by B and then pushing C
        // leaves B and C on the stack and the pop flag false, yet A must be cleaned up.
        bool leaves = m_nextIsPop || std::find(m_stack.begin(), m_stack.end(), old) == m_stack.end();
        if (leaves) old->cleanup();
        old->release();
        // Pictures only the scene that left held would stay decoded and uploaded for the rest of the
        // process; nothing can draw them without looking them up again, which decodes them once more.
        if (leaves) TextureCache::getInstance()->removeUnusedTextures();
    }
    if (!m_runningScene->isRunning()) m_runningScene->onEnter();
    m_runningScene->onEnterTransitionDidFinish();
}

void Director::setOpenGLView(GLView* view) {
    m_view = view ? view : m_headlessView.get();
}

void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer ? renderer : m_nullRenderer.get();
}

Size Director::getWinSize() const {
    return m_view->getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return m_view->getVisibleSize();
}

Vec2 Director::getVisibleOrigin() const {
    return m_view->getVisibleOrigin();
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) m_animationInterval = seconds;
}

void Director::startAnimation() {
    m_animating = true;
    m_haveLastFrame = false;  // the time spent stopped is not a frame's dt
}

// The manual clock gives exactly the animation interval. Otherwise dt is the measured time, 0 for
// the first frame or after startAnimation(), and at most 0.25: a stall of 3 s advances the game by
// a quarter second.
void Director::mainLoop() {
    float dt = static_cast<float>(m_animationInterval);
    auto now = std::chrono::steady_clock::now();
    if (!m_manualClock) {
        dt = m_haveLastFrame ? std::chrono::duration<float>(now - m_lastFrame).count() : 0.0f;
        // A long stall (debugger, window drag) must not become one huge step.
        dt = std::min(dt, 0.25f);
    }
    m_lastFrame = now;
    m_haveLastFrame = true;
    mainLoop(dt);
}

void Director::mainLoop(float dt) {
    // Requests gather here during the frame and move to m_askedWithin at its end, after the hook,
    // so one made in the hook counts too.
    m_frameWithin = -1;
    m_scheduler->runMainThreadTasks();
    if (m_animating && !m_ending) {
        swapScenes();
        // The first picture goes out before the first update, which may be slow (a scene that loads what it
        // needs there): a window then opens on its first scene, not on black.
        if (m_totalFrames == 0 && m_drawEnabled && m_runningScene) drawScene();
        if (m_frameTimeFilter) dt = std::max(0.0f, m_frameTimeFilter(dt));
        m_deltaTime = dt;
        m_scheduler->update(dt);
        // The second swap takes up a scene requested during the update, so this frame already
        // draws the new scene.
        swapScenes();
        if (m_drawEnabled) drawScene();
        ++m_totalFrames;
        m_totalTime += dt;
    }
    if (m_afterFrame) m_afterFrame();
    // Emptied after the hook, so objects autoreleased during the frame stay valid until everything
    // in it has run.
    AutoreleasePool::getInstance()->clear();
    m_askedWithin = m_frameWithin;
}

void Director::setDrawOnlyChanges(bool on) {
    if (on && !m_recorder) m_recorder = std::make_unique<FrameRecorder>();
    if (!on) m_recorder.reset();
}

void Director::requestFrameWithin(double seconds) {
    seconds = std::max(0.0, seconds);
    // The earliest request wins: 2.0, 0.5 and 1.0 leave 0.5. Negative means that nobody has asked
    // yet.
    if (m_frameWithin < 0 || seconds < m_frameWithin) m_frameWithin = seconds;
}

// Negative values mean "no such event" and are skipped: no request and a timer due in 0.4 s give
// 0.4, and a request for 0.1 s beats that timer. While animation is stopped the timers do not
// advance, so they are not consulted.
double Director::secondsUntilWork() const {
    if (m_nextScene || m_ending || Scheduler::hasMainThreadTasks()) return 0;
    double soonest = m_askedWithin;
    auto sooner = [&soonest](double t) {
        if (t >= 0 && (soonest < 0 || t < soonest)) soonest = t;
    };
    if (m_animating) {
        if (m_actionManager->hasActiveActions()) return 0;
        sooner(m_scheduler->timeUntilDue(m_actionManager.get()));
    }
    return soonest;
}

// Unlike a frame's dt, the slept time is neither capped nor filtered: after 5 s asleep the timers
// get 5 s. Moving m_lastFrame to now keeps the next frame from counting that time again.
void Director::catchUp() {
    const auto now = std::chrono::steady_clock::now();
    if (m_haveLastFrame && m_animating && !m_ending) {
        const float slept = std::chrono::duration<float>(now - m_lastFrame).count();
        if (slept > 0) {
            m_scheduler->update(slept);
            m_totalTime += slept;
        }
    }
    m_lastFrame = now;
    m_haveLastFrame = true;
}

void Director::setFrameTimeFilter(const void* owner, FrameTimeFilter filter) {
    m_filterOwner = owner;
    m_frameTimeFilter = std::move(filter);
}

void Director::clearFrameTimeFilter(const void* owner) {
    // A former owner clearing late must not remove the filter that someone else has set since.
    if (owner != m_filterOwner) return;
    m_filterOwner = nullptr;
    m_frameTimeFilter = nullptr;
}

void Director::drawScene() {
    if (m_recorder) {
        if (m_view->takeRedrawRequest()) m_recorder->invalidate();
        m_recorder->setTarget(m_renderer);
        // Within a frame m_totalTime does not include the current dt yet: with 10.0 s passed and a
        // dt of 0.016, the recorder's clock reads 10.016.
        const double now = m_totalTime + m_deltaTime;
        m_recorder->setClock(now);
        m_recorder->beginFrame(m_clearColor);
        if (m_runningScene) m_runningScene->visit(m_recorder.get(), AffineTransform::IDENTITY);
        m_recorder->endFrame();
        // What was held back is drawn by then even if nothing runs in between.
        if (m_recorder->isHolding()) requestFrameWithin(std::max(0.0, m_recorder->holdsUntil() - now));
        // With nothing drawn there is nothing to present, so the buffers are not swapped and the
        // frame is not counted.
        if (!m_recorder->lastFrameDrawn()) return;
    } else {
        m_renderer->beginFrame(m_clearColor);
        if (m_runningScene) m_runningScene->visit(m_renderer, AffineTransform::IDENTITY);
        m_renderer->endFrame();
    }
    m_view->swapBuffers();
    ++m_drawnFrames;
}

bool Director::step() {
    if (!m_ending) {
        // After a quit mainLoop() still runs once, but m_ending keeps it from updating or drawing;
        // tasks, hook and pool get their turn.
        if (!m_view->pollEvents()) end();
        mainLoop();
    }
    if (!m_ending) return true;
    m_scheduler->runMainThreadTasks();
    return false;
}

void Director::runLoop() {
    using clock = std::chrono::steady_clock;
    GLView* view = m_view;
    // Lets a task queued by another thread end the sleep in waitEvents(). The waker holds a plain
    // view pointer, so it is removed when the loop ends.
    Scheduler::setMainThreadWaker([view] { view->wakeUp(); });
    for (;;) {
        auto start = clock::now();
        if (!step()) break;
        if (m_manualClock) continue;
        // The longer interval rules: 1/60 with a minimum of 1/30 gives 30 frames a second.
        const double interval = std::max(m_animationInterval, m_minFrameInterval);
        auto next = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(interval));
        const double idle = m_recorder ? secondsUntilWork() : 0;
        if (idle != 0) {
            // Nothing moves: sleep until input, a task or the next timer, never past the frame rate.
            const double left = std::chrono::duration<double>(next - clock::now()).count();
            // Negative idle waits without a time limit. Otherwise the longer time counts: work due
            // in 5 ms with 12 ms left in the frame waits 12 ms.
            m_view->waitEvents(idle < 0 ? -1.0 : std::max(idle, left));
        }
        // Input can end the wait early, so this still holds the frame rate; a time already past
        // returns at once.
        std::this_thread::sleep_until(next);
        if (idle != 0) catchUp();
    }
    Scheduler::setMainThreadWaker(nullptr);
}

}  // namespace engine
