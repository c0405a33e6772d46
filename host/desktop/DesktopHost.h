// The desktop process entry, in the part of the engine's start hook: reads the flags and the configuration,
// opens the window (or the offscreen one), registers the host methods, creates the game's application and
// runs it, with the scripted driver, the play mode, autoplay and the start-up screenshot hooked after
// every frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/desktop/HostOptions.h"

namespace engine {
class Application;
class GLRenderer;
class Renderer;
class GLViewImpl;
}  // namespace engine

class Autoplay;
class PlayMode;

namespace host {

class AdsHost;
class AnalyticsLog;
class DeviceInfo;
class FunctionLibraryHost;
class HostConfig;
class MusicPickerHost;
class ScriptDriver;
class ServicesHost;

class DesktopHost {
public:
    /// Parses argv and runs; answers the process exit code (0, 1 for a failed run or script, 2 for bad usage).
    static int main(int argc, const char* const* argv);

    /// Reads the flags; false when the process stops at once with `code` (help, version, bad usage).
    static bool parseCommandLine(int argc, const char* const* argv, HostOptions& options, int& code);

    explicit DesktopHost(HostOptions options);
    ~DesktopHost();
    /// begin(), the Director's loop, end().
    int run();
    /// run() in parts, for a platform that owns the frame loop (the browser calls Director::step once per
    /// frame): begin() starts everything up to the first frame; false when there is nothing to run.
    bool begin();
    /// After the loop (or a false begin()): the process exit code.
    int end();
    bool fixedStep() const { return m_options.fixedStep; }
    /// Called at the end of every frame's host work (benchmarks measure frames with it); set before run().
    void setFrameObserver(std::function<void()> observer) { m_frameObserver = std::move(observer); }
    /// The GL renderer the host made (benchmarks read its figures), or null before the view opened.
    engine::Renderer* renderer() const;

private:
    bool configure(HostConfig& config);
    bool openView();
    void startServices(const HostConfig& config);
    /// The music file chooser behind the game's "Add music", and files dropped on the window.
    void startMusicPicker(const HostConfig& config);
    void afterFrame();
    void shutDown();
    /// --calibrate: the calibration scene instead of the game; the result is 0 once an offset is stored.
    void startCalibration();
    /// Without --play: a new player's first run whose song has nothing to play ends the process (exit 1).
    void installFirstRunCheck();
    bool stopWith(int code);
    /// "window.conf" in the data folder: the window as the player left it.
    std::string windowStatePath() const;

    HostOptions m_options;
    std::unique_ptr<engine::GLViewImpl> m_view;
    std::unique_ptr<engine::GLRenderer> m_renderer;
    std::unique_ptr<AnalyticsLog> m_analytics;
    std::unique_ptr<DeviceInfo> m_device;
    std::unique_ptr<FunctionLibraryHost> m_functions;
    std::unique_ptr<AdsHost> m_ads;
    std::unique_ptr<ServicesHost> m_services;
    std::unique_ptr<MusicPickerHost> m_musicPicker;
    std::unique_ptr<ScriptDriver> m_script;
    std::unique_ptr<Autoplay> m_autoplay;
    std::unique_ptr<PlayMode> m_playMode;
    std::unique_ptr<engine::Application> m_app;
    std::function<void()> m_frameObserver;
    std::string m_assetDir;
    std::string m_windowSize;        // the configuration's window_size ("" when unset)
    std::string m_windowFullscreen;  // the configuration's fullscreen ("", "0" or "1")
    int m_musicVolume = 100;
    int m_effectsVolume = 100;
    int m_maxFps = 0;  // 0: no cap
    bool m_screenshotTaken = false;
    bool m_ownsLoop = false;  // run(): the loop is ours, so a frame may sleep
    bool m_launched = false;
    int m_startCode = 0;  // why begin() stopped before the game started
    int m_appCode = 0;
    bool m_imported = false;  // --import ran instead of the game
    int m_importCode = 0;
    int m_calibrationResult = 1;
    int m_exitCode = 0;
};

}  // namespace host
