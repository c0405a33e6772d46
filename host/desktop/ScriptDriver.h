// Runs a parsed script against the running game, one step per frame from the Director's after-frame hook,
// with time read from the Director's clock (so a fixed-step run goes as fast as it can). Input goes
// through the GLView's touch and key handlers like real input; a tap or a key press is released in the
// next frame. A failed expect, a tap on a missing node or a screenshot that cannot be written ends the run
// with exit code 1 and a line naming the script line; quit ends it with 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/desktop/Script.h"

namespace host {

class ScriptDriver {
public:
    /// `name` labels messages (the script's file); screenshots go to `screenshotDir` ("" = current folder).
    ScriptDriver(std::vector<ScriptCommand> commands, std::string name, std::string screenshotDir);

    /// Call after every frame (Director::setAfterFrameHook).
    void onFrame();
    /// Wired by the gameplay's autoplay; without it "autoplay" is accepted and noted in the log.
    void setAutoplayHandler(std::function<void(bool on)> handler) { m_autoplay = std::move(handler); }
    /// For runs that do not draw every frame (fixed step): a screenshot turns drawing on, waits for one
    /// drawn frame, and drawing goes off again after it.
    void setDrawOnDemand(bool onDemand) { m_drawOnDemand = onDemand; }
    /// Where dump-tree writes (standard output by default).
    void setOutput(std::function<void(const std::string&)> output) { m_output = std::move(output); }

    bool isDone() const { return m_index >= m_commands.size() || m_stopped; }
    /// The script ended the run (quit or a failure).
    bool stoppedRun() const { return m_stopped; }
    /// 0 while running, after quit or at the end of the script; 1 after a failure.
    int getExitCode() const { return m_exitCode; }
    const std::string& getFailure() const { return m_failure; }

private:
    /// Runs the command at m_index; false while it still needs more frames.
    bool step(const ScriptCommand& c, double now);
    // The longer commands of step(); `first` is true in a command's first frame.
    bool stepTap(const ScriptCommand& c, bool first);
    bool stepDrag(const ScriptCommand& c, bool first, double now);
    bool stepScreenshot(const ScriptCommand& c);
    bool stepStats(bool first);
    void fail(const ScriptCommand& c, const std::string& what);
    void stopRun(int code);

    std::vector<ScriptCommand> m_commands;
    std::string m_name;
    std::string m_screenshotDir;
    size_t m_index = 0;
    bool m_started = false;  // the current command has begun
    double m_startTime = 0;
    engine::Vec2 m_tapPoint;  // where a tap pressed, so the release lands there too
    bool m_stopped = false;
    bool m_drawOnDemand = false;
    int m_exitCode = 0;
    std::string m_failure;
    std::function<void(bool)> m_autoplay;
    std::function<void(const std::string&)> m_output;
};

}  // namespace host
