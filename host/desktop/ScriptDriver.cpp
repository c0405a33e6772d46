/*
 * Plays a list of parsed commands into the running game, as far as each frame allows. onFrame()
 * hands the current command to step(), which answers true when it is finished, so several short
 * commands can run in one frame, and false when it needs another frame or has failed. step()
 * records when a command began; stepTap() and stepDrag() use that to press in the first frame and
 * release in a later one. A failure goes through fail() to stopRun(), which marks the run as
 * stopped and ends the Director.
 */
#include "host/desktop/ScriptDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/services/FileUtils.h"
#include "host/desktop/SceneQuery.h"

namespace host {

namespace {
constexpr int kTouch = 0;  // the mouse's touch id
engine::GLView* view() {
    return engine::Director::getInstance()->getOpenGLView();
}
}  // namespace

ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, std::string name, std::string screenshotDir)
    : m_commands(std::move(commands)), m_name(std::move(name)), m_screenshotDir(std::move(screenshotDir)) {
    // The default sink, until setOutput() replaces it. The flush lets a program reading through a
    // pipe see each text at once.
    m_output = [](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    };
}

void ScriptDriver::onFrame() {
    auto* director = engine::Director::getInstance();
    // Read once per call, so commands that run in the same frame share one time: a wait after a
    // tap counts from the frame of the release.
    double now = director->getTotalTime();
    while (!isDone()) {
        const ScriptCommand& c = m_commands[m_index];
        // A failed command also answers false. The index then stays on it, and m_stopped makes
        // isDone() true, so later calls run nothing.
        if (!step(c, now)) {
            // A loop that sleeps while nothing moves must still come back for the script: at the end of a
            // wait, or at the next frame for a command that works frame by frame.
            if (c.type == ScriptCommand::Type::Wait)
                director->requestFrameWithin(c.seconds - (now - m_startTime));
            else
                director->requestFrame();
            return;
        }
        // Cleared so that the next command gets its own first frame and start time, even when it
        // begins in this same frame.
        m_started = false;
        ++m_index;
    }
}

bool ScriptDriver::step(const ScriptCommand& c, double now) {
    using T = ScriptCommand::Type;
    // Must be read before m_started is set below.
    bool first = !m_started;
    if (first) {
        m_started = true;
        m_startTime = now;
    }
    switch (c.type) {
        case T::Wait:
            return now - m_startTime >= c.seconds;
        case T::TapNode:
        case T::TapPoint:
            return stepTap(c, first);
        case T::Drag:
            return stepDrag(c, first, now);
        case T::Key:
            if (c.keyCode == kKeyF11) {
                // As the key does: the window switches, the game hears nothing.
                view()->toggleFullscreen();
                return true;
            }
            // Pressed in the first frame, released in the next, so the game has a frame in which
            // the key is down.
            view()->handleKey(c.keyCode, first);
            return !first;
        case T::Wheel:
            view()->handleScroll(c.from, 0, c.seconds);
            return true;
        case T::Autoplay:
            if (m_autoplay) {
                m_autoplay(c.on);
            } else {
                engine::log("%s:%d: autoplay %s: no autoplay in this build yet", m_name.c_str(), c.line,
                            c.on ? "on" : "off");
            }
            return true;
        case T::Expect:
            if (!SceneQuery::find(c.text)) {
                fail(c, "expect: no node \"" + c.text + "\"");
                return false;
            }
            return true;
        case T::WaitFor:
            // Looked for before the time is checked, so a node that appears in the very frame the
            // time runs out still counts, and a limit of 0 seconds means one look.
            if (SceneQuery::find(c.text)) return true;
            if (now - m_startTime >= c.seconds) {
                fail(c, "wait-for: no node \"" + c.text + "\" after " + std::to_string(c.seconds) + " s");
                return false;
            }
            return false;
        case T::Screenshot:
            return stepScreenshot(c);
        case T::Drop: {
            // Through the window's own event queue, the way a file manager's drop arrives.
            SDL_Event event{};
            event.type = SDL_DROPFILE;
            // SDL expects the file name of a drop event in memory that the receiver releases with
            // SDL_free, hence the copy.
            event.drop.file = SDL_strdup(c.text.c_str());
            // SDL answers 1 only when the event was queued. When it was filtered out or failed,
            // the copy is still ours to free, and the view is told directly.
            if (SDL_PushEvent(&event) != 1) {
                SDL_free(event.drop.file);
                view()->notifyFileDropped(c.text);
            }
            return true;
        }
        case T::DumpTree:
            m_output(SceneQuery::dumpTree());
            return true;
        case T::Stats:
            return stepStats(first);
        case T::Quit:
            stopRun(0);
            return true;
    }
    return true;
}

bool ScriptDriver::stepTap(const ScriptCommand& c, bool first) {
    if (!first) {
        view()->handleTouchEnd(kTouch, m_tapPoint);
        return true;
    }
    m_tapPoint = c.from;
    if (c.type == ScriptCommand::Type::TapNode) {
        engine::Node* node = SceneQuery::find(c.text);
        if (!node) {
            fail(c, "tap: no node \"" + c.text + "\"");
            return false;
        }
        // Only the point is kept, not the node: the release needs no second search and works even
        // if the press removed the node.
        m_tapPoint = SceneQuery::worldCentre(node);
    }
    view()->handleTouchBegin(kTouch, m_tapPoint);
    return false;
}

bool ScriptDriver::stepDrag(const ScriptCommand& c, bool first, double now) {
    if (first) {
        view()->handleTouchBegin(kTouch, c.from);
        return false;
    }
    // The share of the drag's time that has passed. From x 100 to 300 in 2 s, a frame 0.5 s after
    // the press gives t = 0.25 and x = 150. A drag of 0 seconds jumps to t = 1, so it takes two
    // frames: press, then move and release.
    double t = c.seconds > 0 ? (now - m_startTime) / c.seconds : 1.0;
    t = std::min(t, 1.0);
    engine::Vec2 p(c.from.x + static_cast<float>(t) * (c.to.x - c.from.x),
                   c.from.y + static_cast<float>(t) * (c.to.y - c.from.y));
    view()->handleTouchMove(kTouch, p);
    if (t < 1.0) return false;
    view()->handleTouchEnd(kTouch, c.to);
    return true;
}

bool ScriptDriver::stepScreenshot(const ScriptCommand& c) {
    auto* director = engine::Director::getInstance();
    // Asks for a drawn frame and comes back after it. The test is on the drawing state, not on the
    // first frame, so the second call falls through to the save.
    if (m_drawOnDemand && !director->isDrawEnabled()) {
        director->setDrawEnabled(true);
        return false;
    }
    std::string dir = m_screenshotDir.empty() ? "" : m_screenshotDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (!dir.empty()) engine::FileUtils::getInstance()->createDirectory(dir);
    if (!engine::Screenshot::saveScreen(dir + c.text)) {
        fail(c, "screenshot: cannot write \"" + dir + c.text + "\"");
        return false;
    }
    // Off again, so that a following screenshot or stats command turns drawing on itself and gets
    // a fresh frame.
    if (m_drawOnDemand) director->setDrawEnabled(false);
    return true;
}

bool ScriptDriver::stepStats(bool first) {
    // The figures are those of the last drawn frame: draw one first where frames go undrawn.
    auto* director = engine::Director::getInstance();
    if (first && m_drawOnDemand && !director->isDrawEnabled()) {
        director->setDrawEnabled(true);
        return false;
    }
    const engine::Renderer* r = director->getRenderer();
    // Without a view the frame size is a default Size, and without a renderer its figures print as
    // 0.
    const engine::Size frame = view() ? view()->getFrameSize() : engine::Size();
    char line[320];
    std::snprintf(line, sizeof line,
                  "stats draw_calls=%u texture_binds=%u commands=%u blended_fragments=%.0f "
                  "frame_pixels=%.0f frames=%llu drawn_frames=%llu\n",
                  r ? r->getDrawCalls() : 0u, r ? r->getTextureBinds() : 0u, r ? r->getSubmittedCommands() : 0u,
                  r ? r->getBlendedFragments() : 0.0, static_cast<double>(frame.width) * frame.height,
                  director->getTotalFrames(), director->getDrawnFrames());
    m_output(line);
    if (m_drawOnDemand) director->setDrawEnabled(false);
    return true;
}

void ScriptDriver::fail(const ScriptCommand& c, const std::string& what) {
    // Gives "name:line: what", for example "demo.txt:12: tap: no node "menu/play"".
    m_failure = m_name + ":" + std::to_string(c.line) + ": " + what;
    engine::log("script failed: %s", m_failure.c_str());
    stopRun(1);
}

void ScriptDriver::stopRun(int code) {
    m_stopped = true;
    m_exitCode = code;
    engine::Director::getInstance()->end();
}

}  // namespace host
