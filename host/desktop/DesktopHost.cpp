#include "host/desktop/DesktopHost.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/GLRenderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "game/app/GameApplication.h"
#include "game/app/HomeScene.h"
#include "game/app/SplashScene.h"
#include "game/data/GameData.h"
#include "game/platform/ConfigKeys.h"
#include "game/screens/HttpDownLoadingHelper.h"
#include "host/desktop/AdsHost.h"
#include "host/desktop/AnalyticsLog.h"
#include "host/desktop/Autoplay.h"
#include "host/desktop/CalibrationScene.h"
#include "host/desktop/CommandLine.h"
#include "host/desktop/DesktopConfigKeys.h"
#include "host/desktop/DeviceInfo.h"
#include "host/desktop/FunctionLibraryHost.h"
#include "host/desktop/HostConfig.h"
#include "host/desktop/HostFile.h"
#include "host/desktop/ImportMode.h"
#include "host/desktop/MusicPickerHost.h"
#include "host/desktop/PlayMode.h"
#include "host/desktop/ScriptDriver.h"
#include "host/desktop/ServicesHost.h"
#include "host/desktop/WindowState.h"

namespace host {

namespace {

// Reads Linux's /proc/self/exe; where that link cannot be read, the answer is the current folder.
// readlink() adds no terminator, so the text is built from the returned length.
std::string executableFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string text(path, static_cast<size_t>(n));
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

void applyFonts(const HostConfig& config) {
    using Slot = engine::FontRegistry::Slot;
    auto* fonts = engine::FontRegistry::getInstance();
    const std::pair<const engine::ConfigKey*, Slot> slots[] = {{&DesktopConfigKeys::FONT_LATIN, Slot::Latin},
                                                               {&DesktopConfigKeys::FONT_ARABIC, Slot::Arabic},
                                                               {&DesktopConfigKeys::FONT_HEBREW, Slot::Hebrew},
                                                               {&DesktopConfigKeys::FONT_THAI, Slot::Thai}};
    for (const auto& [key, slot] : slots) {
        if (!config.get(*key).empty()) fonts->setFontFile(slot, config.get(*key));
    }
    const auto index = static_cast<int>(config.getInteger(DesktopConfigKeys::FONT_CJK_INDEX));
    const std::string cjk = config.get(DesktopConfigKeys::FONT_CJK);
    if (!cjk.empty() || index >= 0) fonts->setFontFile(Slot::Cjk, cjk, index);
}

/// A volume key's value, or 100 when the configuration leaves it to the player's setting.
int configuredVolume(const HostConfig& config, const engine::ConfigKey& key) {
    return config.get(key).empty() ? 100 : static_cast<int>(config.getInteger(key));
}

// One readable file stands for the whole tree; nothing else in the folder is checked.
bool isAssetTree(const std::string& folder) {
    return access((folder + "/data/song_list.csv").c_str(), R_OK) == 0;
}

/// Where an installed or built game keeps its assets: beside the program, in the prefix it was installed
/// into, then in the XDG data folders.
std::vector<std::string> assetCandidates() {
    std::string exe = executableFolder();
    // Order matters, because configure() takes the first folder that passes isAssetTree(). The
    // second entry fits a program in prefix/bin with its assets in prefix/share/korvane.
    std::vector<std::string> folders = {exe + "/assets", exe + "/../share/korvane"};
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset, as the XDG convention asks.
    if (dataHome && *dataHome)
        folders.push_back(std::string(dataHome) + "/korvane");
    else if (home && *home)
        folders.push_back(std::string(home) + "/.local/share/korvane");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    // Splits at colons and skips empty entries: "/a::/b" adds /a/korvane and /b/korvane. After the
    // last entry start becomes size + 1, which ends the loop.
    for (size_t start = 0; start <= dirs.size();) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        if (colon > start) folders.push_back(dirs.substr(start, colon - start) + "/korvane");
        start = colon + 1;
    }
    return folders;
}

}  // namespace

int DesktopHost::main(int argc, const char* const* argv) {
    HostOptions options;
    int code = 0;
    // False means there is nothing to run, and code then holds the exit status: 0 after --help or
    // --version, 2 after a bad argument.
    if (!parseCommandLine(argc, argv, options, code)) return code;
    DesktopHost host(options);
    return host.run();
}

bool DesktopHost::parseCommandLine(int argc, const char* const* argv, HostOptions& options, int& code) {
    std::string error;
    switch (CommandLine::parse(argc, argv, options, error)) {
        case CommandLine::Result::Help:
            std::fputs(CommandLine::usage().c_str(), stdout);
            code = 0;
            return false;
        case CommandLine::Result::Version:
            std::printf("korvane %s\n", KORVANE_VERSION);
            code = 0;
            return false;
        case CommandLine::Result::Error:
            std::fprintf(stderr, "korvane: %s (see korvane --help)\n", error.c_str());
            code = 2;
            return false;
        case CommandLine::Result::Run:
            break;
    }
    return true;
}

DesktopHost::DesktopHost(HostOptions options) : m_options(std::move(options)) {}

DesktopHost::~DesktopHost() {
    shutDown();
}

int DesktopHost::run() {
    // Allows afterFrame() to sleep for pacing, which is right only when the loop below belongs to
    // this host.
    m_ownsLoop = true;
    // end() follows even a failed begin(), since it is what returns the failure's code.
    if (begin()) engine::Director::getInstance()->runLoop();
    return end();
}

bool DesktopHost::begin() {
    if (m_options.headless) {
        // Explicit, so an inherited DISPLAY or sound server never decides where a headless run goes.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    HostConfig config;
    if (!configure(config)) return stopWith(2);
    if (!m_options.importFiles.empty()) {
        m_importCode = ImportMode::run(m_options.importFiles, stdout);
        m_imported = true;
        return false;
    }
    if (!m_options.scriptFile.empty()) {
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!Script::load(m_options.scriptFile, commands, error)) {
            std::fprintf(stderr, "korvane: %s\n", error.c_str());
            return stopWith(2);
        }
        m_script = std::make_unique<ScriptDriver>(std::move(commands), m_options.scriptFile, m_options.screenshotDir);
    }
    if (!openView())
        return stopWith(engine::GLViewImpl::lastFailure() == engine::GLViewImpl::Failure::NO_DISPLAY ? 2 : 1);
    startServices(config);

    m_autoplay = std::make_unique<Autoplay>(m_view.get());
    m_autoplay->setEnabled(m_options.autoplay);
    m_autoplay->setReactionNoise(m_options.autoplayNoiseMs, m_options.haveSeed ? m_options.seed : 1u);
    if (m_script) m_script->setAutoplayHandler([this](bool on) { m_autoplay->setEnabled(on); });
    if (m_options.playSong != 0) {
        // A replay's touches are its record's: the host's player stays out of it.
        m_playMode = std::make_unique<PlayMode>(m_options.playSong, m_options.replay ? nullptr : m_autoplay.get(),
                                                m_options.playRepeat, m_options.replay);
        m_playMode->install();
    } else if (!m_options.calibrate) {
        installFirstRunCheck();
    }

    auto* director = engine::Director::getInstance();
    // A fixed-step run goes as fast as the game logic allows: frames are drawn only for a screenshot.
    if (m_options.fixedStep) {
        director->setDrawEnabled(!m_options.screenshotFile.empty());
        if (m_script) m_script->setDrawOnDemand(true);
    }
    if (m_maxFps > 0) director->setMinFrameInterval(1.0 / m_maxFps);
    // A frame where nothing visible changed is not drawn, and one where a part changed redraws that part.
    director->setDrawOnlyChanges(true);
    director->setAfterFrameHook([this] { afterFrame(); });
    if (m_options.calibrate) {
        startCalibration();
        return true;
    }
    m_app = std::make_unique<GameApplication>(m_options.headless);
    if (!m_app->launch()) {
        m_appCode = 1;
        return false;
    }
    m_launched = true;
    return true;
}

int DesktopHost::end() {
    if (m_startCode != 0) return m_startCode;
    if (m_imported) return m_importCode;
    if (m_launched) m_app->finish();
    if (m_exitCode != 0) return m_exitCode;
    // A script's quit before the sixteenth tap is a finished script, not a failed calibration.
    if (m_options.calibrate) return m_script && m_script->stoppedRun() ? 0 : m_calibrationResult;
    // A script's quit decides; otherwise a play run answers for how it ended.
    if (m_playMode && !(m_script && m_script->stoppedRun())) return m_playMode->exitCode();
    return m_appCode;
}

// Records the code for end() and returns false, so begin() can give up in a single return
// statement.
bool DesktopHost::stopWith(int code) {
    m_startCode = code;
    return false;
}

bool DesktopHost::configure(HostConfig& config) {
    std::vector<std::string> messages;
    const char* fromEnvironment = std::getenv("KORVANE_CONFIG");
    bool named = !m_options.configFile.empty() || (fromEnvironment && *fromEnvironment);
    std::string path = m_options.configFile.empty() ? HostConfig::defaultPath() : m_options.configFile;
    bool present = !path.empty() && access(path.c_str(), F_OK) == 0;
    if (named || present) {
        if (!config.loadFile(path, messages)) {
            for (const std::string& m : messages) std::fprintf(stderr, "korvane: %s\n", m.c_str());
            return false;
        }
    }
    config.applyEnvironment(messages);
    config.applyCommandLine(m_options, messages);
    for (const std::string& m : messages) engine::log("config: %s", m.c_str());
    applyFonts(config);

    auto* files = engine::FileUtils::getInstance();
    if (!m_options.dataDir.empty()) files->setWritablePath(m_options.dataDir);
    std::string assets = m_options.assetDir;
    if (assets.empty()) {
        std::string looked;
        for (const std::string& folder : assetCandidates()) {
            if (isAssetTree(folder)) {
                assets = folder;
                break;
            }
            looked += "\n  " + folder;
        }
        if (assets.empty()) {
            std::fprintf(stderr, "korvane: no asset tree found (see --assets); looked in:%s\n", looked.c_str());
            return false;
        }
    } else if (!isAssetTree(assets)) {
        std::fprintf(stderr, "korvane: \"%s\" is not the game's asset tree (no data/song_list.csv)\n", assets.c_str());
        return false;
    }
    m_assetDir = assets;
    files->setDefaultResourceRootPath(assets + "/");
    m_windowSize = config.get(DesktopConfigKeys::WINDOW_SIZE);
    m_windowFullscreen = config.get(DesktopConfigKeys::FULLSCREEN);
    // The game applies the player's volumes once it starts; until then (and in the calibration) a volume the
    // configuration sets holds.
    m_musicVolume = configuredVolume(config, ConfigKeys::MUSIC_VOLUME);
    m_effectsVolume = configuredVolume(config, ConfigKeys::EFFECTS_VOLUME);
    m_maxFps = static_cast<int>(config.getInteger(DesktopConfigKeys::MAX_FPS));  // 0 when empty: no cap
    CalibrationScene::adoptOffsetFile(files->getWritablePath() + "audio-offset.conf");
    config.publish();
    if (m_options.haveSeed) engine::Random::shared().seed(m_options.seed);
    return true;
}

bool DesktopHost::openView() {
    engine::GLViewImpl::Options options;
    options.headless = m_options.headless;
    // The command line first, then the configuration, then the window as the player left it (a headless
    // run never follows what a windowed one left behind).
    WindowState remembered;
    if (!m_options.headless) remembered.load(windowStatePath());
    WindowState window = WindowState::choose(remembered, m_windowSize, m_windowFullscreen);
    options.width = window.width;
    options.height = window.height;
    options.fullscreen = window.fullscreen;
    // A size remembered from another screen (or from a fullscreen the platform got wrong) must not open a
    // window larger than this one; a size asked for on the command line or in the configuration is kept.
    options.fitScreen = m_windowSize.empty();
    // A portrait game: a wide window or a fullscreen desktop shows it in a phone-shaped frame.
    options.widestAspect = 9.0f / 16.0f;
    std::string icon, error;
    const std::string iconPath = m_assetDir + "/../icons/hicolor/128x128/apps/korvane.png";
    HostFile::Result read = HostFile::read(iconPath, icon, error, HostFile::kPictureCap);
    if (read == HostFile::Result::Read && !icon.empty()) options.iconPng = std::move(icon);
    if (read == HostFile::Result::Refused) engine::log("korvane: the window has no icon: %s", error.c_str());
    m_view = engine::GLViewImpl::create(options);
    if (!m_view) {
        if (engine::GLViewImpl::lastFailure() == engine::GLViewImpl::Failure::NO_DISPLAY) {
            std::fprintf(stderr, "korvane: no display to open a window on; run with --headless to play without one\n");
        } else {
            std::fprintf(stderr, "korvane: cannot open a window%s\n", m_options.headless ? "" : " (try --headless)");
        }
        return false;
    }
    m_renderer = std::make_unique<engine::GLRenderer>(m_view.get());
    if (!m_renderer->isReady()) {
        std::fprintf(stderr, "korvane: the GL renderer cannot start\n");
        return false;
    }
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(m_view.get());
    director->setRenderer(m_renderer.get());
    if (m_options.fixedStep) {
        director->setManualClock(true);
        engine::AudioEngine::getInstance()->useNullBackend();
    }
    engine::AudioEngine::getInstance()->setMasterVolumes(static_cast<float>(m_musicVolume) / 100.0f,
                                                         static_cast<float>(m_effectsVolume) / 100.0f);
    return true;
}

engine::Renderer* DesktopHost::renderer() const {
    return m_renderer.get();
}

void DesktopHost::startCalibration() {
    auto* director = engine::Director::getInstance();
    director->getOpenGLView()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(CalibrationScene::create([this](int) { m_calibrationResult = 0; }));
}

void DesktopHost::installFirstRunCheck() {
    SplashScene::setNextSceneFactory([this]() -> engine::Scene* {
        // A new player's first run starts from the splash. With nothing to play it would end at once and
        // leave autoplay working the song list under a run that "succeeded": it is --play's error instead.
        if (GameData::getInstance()->getFirstGame() == 1) {
            const std::string problem = PlayMode::beatmapProblem(HomeScene::kFirstRunSong);
            if (!problem.empty()) {
                std::fprintf(stderr, "korvane: a new player's first run, song %d: %s\n", HomeScene::kFirstRunSong,
                             problem.c_str());
                m_exitCode = 1;
                engine::Director::getInstance()->end();
                return engine::Scene::create();
            }
        }
        return HomeScene::create();
    });
}

// Shared by the load in openView() and the save in shutDown(), so both use the same file. It
// depends on the writable path set in configure().
std::string DesktopHost::windowStatePath() const {
    return engine::FileUtils::getInstance()->getWritablePath() + "window.conf";
}

void DesktopHost::startServices(const HostConfig& config) {
    std::string dataDir = engine::FileUtils::getInstance()->getWritablePath();
    m_analytics = std::make_unique<AnalyticsLog>(dataDir + "analytics.log");
    m_analytics->registerMethods();
    m_device = std::make_unique<DeviceInfo>();
    m_device->registerMethods();

    FunctionLibraryHost::Options functions;
    functions.window = m_options.headless ? nullptr : m_view->getWindow();
    functions.analytics = m_analytics.get();
    functions.dataDir = dataDir;
    functions.notch = m_options.notch;
    m_functions = std::make_unique<FunctionLibraryHost>(functions);
    m_functions->registerMethods();

    AdsHost::Mode mode = AdsHost::Mode::Demo;
    AdsHost::parseMode(config.get(DesktopConfigKeys::ADS_MODE), mode);  // checked when the configuration was read
    m_ads = std::make_unique<AdsHost>(mode, static_cast<float>(config.getInteger(DesktopConfigKeys::ADS_DEMO_SECONDS)));
    m_ads->registerMethods();

    ServicesHost::Options services;
    services.window = functions.window;
    services.dataDir = dataDir;
    m_services = std::make_unique<ServicesHost>(services);
    m_services->registerMethods();
    startMusicPicker(config);
}

void DesktopHost::startMusicPicker(const HostConfig& config) {
    // A file dropped on the window goes to the game whatever chooses files.
    m_view->setFileDropHandler([](const std::string& path) { MusicPickerHost::deliverDropped(path); });
#ifndef __EMSCRIPTEN__  // the page offers its own chooser
    MusicPickerHost::Options picker;
    const std::string chooser = config.get(DesktopConfigKeys::MUSIC_CHOOSER);
    if (chooser == "none" || (chooser.empty() && m_options.headless)) {
        // A headless run has no desktop to show a dialog on.
        picker.portal = false;
        picker.dialogs.clear();
    } else if (!chooser.empty()) {
        picker.portal = false;
        picker.dialogs = {chooser};
    }
    // With nothing to ask, the game hears that there is no chooser at once and shows its hint.
    if (!picker.portal && picker.dialogs.empty()) return;
    m_musicPicker = std::make_unique<MusicPickerHost>(picker);
    m_musicPicker->registerMethods();
#else
    (void)config;
#endif
}

void DesktopHost::afterFrame() {
    auto* director = engine::Director::getInstance();
    // Waits for a running scene, so the picture is not taken of an empty stage. The early return
    // ends this frame's work before a script or play run sees it, and a failed save still ends the
    // run, with code 1.
    if (!m_options.screenshotFile.empty() && !m_screenshotTaken && director->getRunningScene()) {
        m_screenshotTaken = true;
        if (!engine::Screenshot::saveScreen(m_options.screenshotFile)) m_exitCode = 1;
        director->end();
        return;
    }
    if (m_script) {
        m_script->onFrame();
        // A zero is not copied, so it cannot wipe out a failure recorded earlier.
        if (m_script->getExitCode() != 0) m_exitCode = m_script->getExitCode();
    }
    // PlayMode holds a pointer to the same Autoplay, so the host ticks it directly only when there
    // is no play run.
    if (m_playMode)
        m_playMode->afterFrame();
    else
        m_autoplay->tick();
    if (m_frameObserver) m_frameObserver();
    // A fixed-step run outpaces the network: while a song downloads in front of the player, frames keep
    // real time, so the download layer's timers measure the transfer as a player would see it (a loop the
    // platform drives paces those frames itself).
    if (m_ownsLoop && m_options.fixedStep && HttpDownLoadingHelper::isAwaited())
        std::this_thread::sleep_for(std::chrono::duration<double>(director->getAnimationInterval()));
}

// The game goes first, then every global of the engine and the game in their declared order
// (engine/base/GlobalState.h), while the host's methods still answer: the game may call them while it is
// torn down. The window's state is saved before the file layer, which knows the data folder, goes.
void DesktopHost::shutDown() {
    if (!m_playMode) SplashScene::setNextSceneFactory(nullptr);  // the first-run check holds this host
    m_app.reset();
    m_playMode.reset();
    m_autoplay.reset();
    if (m_view && !m_options.headless) {
        WindowState window;
        m_view->getWindowedSize(window.width, window.height);
        window.fullscreen = m_view->isFullscreen();
        if (window.width > 0 && window.height > 0) window.save(windowStatePath());
    }
    engine::GlobalState::shutdown();
    m_script.reset();
    m_ads.reset();
    m_services.reset();
    m_musicPicker.reset();
    m_functions.reset();
    m_device.reset();
    m_analytics.reset();
    m_renderer.reset();
    m_view.reset();
}

}  // namespace host
