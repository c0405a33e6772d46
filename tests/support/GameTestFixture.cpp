/*
 * Builds a running game around each test and takes it down again. SetUp points files, settings,
 * random numbers and audio at state the test owns, then starts an empty scene under a Director
 * that is stepped by hand. A test moves time with step or drag, sends touches through the
 * Director's GL view, and reads the outcome from the node tree or from hostCalls, which fakeHost's
 * wrappers fill.
 */
#include "tests/support/GameTestFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/DataDecode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/GlobalState.h"
#include "engine/base/Random.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "i18n/GameGlobals.h"
#include "screens/FullTouchDialog.h"
#include "screens/ProgressTouchDialog.h"

namespace {

// A fixed seed makes each test draw the same random sequence, whatever ran before it.
constexpr uint32_t kSeed = 20004;

}  // namespace

void GameTestFixture::SetUp() {
    m_dataDir = m_temp.path() + "/";
    m_fixtureDir = m_dataDir + "fixture/";

    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(m_dataDir + "writable/");
    files->setSearchPaths({KORVANE_ASSET_DIR});
    // Protected pictures of the asset tree are scrambled; read them as the launched game does.
    files->setDecodeHook(xom_DataDecodeFun);
    files->setDecodeKey("png", KORVANE_DATA_CRYPTO_KEY);
    files->setDecodeKey("jpg", KORVANE_DATA_CRYPTO_KEY);
    engine::UserDefault::setDatabasePath(m_dataDir + "UserDefault.sqlite");
    engine::Random::shared().seed(kSeed);
    // Fakes registered by fakeHost hold a pointer to their fixture, so none may carry over from an
    // earlier test.
    engine::HostBridge::clear();
    // The launched game installs its touch guards into the ad flows at start-up; so do the tests.
    FullTouchDialog::installAsAdBlocker();
    ProgressTouchDialog::installAsAdWaitCover();

    m_audio = engine::AudioEngine::getInstance()->useNullBackend();

    auto* director = engine::Director::getInstance();
    director->setManualClock(true);
    director->runWithScene(engine::Scene::create());
    // One frame has already passed when the test body starts; count frames from here.
    director->mainLoop(static_cast<float>(director->getAnimationInterval()));
}

// Defined here, where GLViewImpl and GLRenderer are complete types: the unique_ptr members could
// not delete them from the header's forward declarations.
GameTestFixture::GameTestFixture() = default;
GameTestFixture::~GameTestFixture() = default;

bool GameTestFixture::openGLView() {
    engine::GLViewImpl::Options options;
    options.width = 720;
    options.height = 1280;
    options.resizable = false;
    options.headless = true;
    m_glView = engine::GLViewImpl::create(options);
    if (!m_glView) return false;
    // The design size equals the window, so SHOW_ALL scales by 1 and a design unit is one pixel.
    m_glView->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::SHOW_ALL);
    m_glRenderer = std::make_unique<engine::GLRenderer>(m_glView.get());
    if (!m_glRenderer->isReady()) return false;
    engine::Director::getInstance()->setOpenGLView(m_glView.get());
    engine::Director::getInstance()->setRenderer(m_glRenderer.get());
    return true;
}

void GameTestFixture::TearDown() {
    // The engine's and the game's globals in their declared order; the GL view goes after the textures
    // whose names it holds.
    engine::GlobalState::shutdown();
    m_audio = nullptr;
    // The renderer was built on the view's pointer, so it goes first.
    m_glRenderer.reset();
    m_glView.reset();
}

engine::Scene* GameTestFixture::scene() const {
    return engine::Director::getInstance()->getRunningScene();
}

std::string GameTestFixture::writeDataFile(const std::string& name, const std::string& bytes) const {
    std::string full = engine::FileUtils::getInstance()->getWritablePath() + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The temporary stream closes at the end of this statement, so the file is closed before its
    // path is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

std::string GameTestFixture::addFixtureFile(const std::string& name, const std::string& bytes) {
    auto* files = engine::FileUtils::getInstance();
    const auto& paths = files->getSearchPaths();
    // Adds the folder once, at the front, so a fixture file hides an asset of the same name; later
    // calls find it there already.
    if (paths.empty() || paths.front() != m_fixtureDir) files->addSearchPath(m_fixtureDir, true);
    std::string full = m_fixtureDir + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

void GameTestFixture::step(float seconds) {
    auto* director = engine::Director::getInstance();
    const float dt = static_cast<float>(director->getAnimationInterval());
    // Rounds to the nearest frame: at an interval of 1/60 s, 0.5 s gives 30 frames and 0.001 s
    // gives 0, raised to 1.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / dt)));
    for (int i = 0; i < frames; ++i) director->mainLoop(dt);
}

// Press and release arrive with no frame between them, so anything that waits for a frame shows up
// after the next step.
void GameTestFixture::tap(const engine::Vec2& point, int id) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchBegin(id, point);
    view->handleTouchEnd(id, point);
}

void GameTestFixture::drag(const engine::Vec2& from, const engine::Vec2& to, float seconds, int id) {
    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    const float dt = static_cast<float>(director->getAnimationInterval());
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / dt)));
    view->handleTouchBegin(id, from);
    // Starts at 1 so that the last move lands on `to`: four frames give t = 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        view->handleTouchMove(id, from + (to - from) * t);
        director->mainLoop(dt);
    }
    view->handleTouchEnd(id, to);
}

engine::Node* GameTestFixture::findNode(const std::string& path) const {
    engine::Node* node = scene();
    std::stringstream parts(path);
    std::string name;
    while (node && std::getline(parts, name, '/')) {
        // Empty names are skipped, so an empty path answers the scene itself and doubled slashes
        // do no harm.
        if (!name.empty()) node = node->getChildByName(name);
    }
    return node;
}

void GameTestFixture::restartGameSingletons() {
    GameGlobals::shutdown();
    engine::UserDefault::destroyInstance();
}

void GameTestFixture::fakeHost(const std::string& cls, const std::string& method, const std::string& sig,
                               engine::HostBridge::Value answer) {
    fakeHost(cls, method, sig, [answer](const engine::HostBridge::Args&) { return answer; });
}

void GameTestFixture::fakeHost(const std::string& cls, const std::string& method, const std::string& sig,
                               engine::HostBridge::Method answer) {
    // Captures `this`, so the method must not be called once the fixture is gone. The call is
    // recorded before `answer` runs, so a callable sees its own line in hostCalls.
    engine::HostBridge::registerMethod(cls, method, sig, [this, method, answer](const engine::HostBridge::Args& args) {
        std::string line = method + "(";
        for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + toText(args[i]);
        hostCalls.push_back(line + ")");
        return answer(args);
    });
}

int GameTestFixture::hostCallCount(const std::string& method) const {
    int count = 0;
    for (const auto& line : hostCalls) {
        // The bracket is part of the match, so "show" does not count "showAd(1)".
        if (line.compare(0, method.size() + 1, method + "(") == 0) ++count;
    }
    return count;
}

std::string GameTestFixture::toText(const engine::HostBridge::Value& value) {
    struct Printer {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(long long i) const { return std::to_string(i); }
        // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
        std::string operator()(float f) const {
            std::ostringstream out;
            out << f;
            return out.str();
        }
        std::string operator()(double d) const {
            std::ostringstream out;
            out << d;
            return out.str();
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Printer{}, value);
}
