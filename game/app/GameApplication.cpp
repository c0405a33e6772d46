/*
 * Starts the game in a fixed order and handles the moves to and from the background. Launch
 * installs the dialog hooks and picture decoding, makes sure the director has a view and a
 * renderer, fits the design resolution to that view and then runs the first scene. The fitting
 * reads the view's frame size, so it cannot come before the view exists.
 */
#include "app/GameApplication.h"

#include "app/CSceneEx.h"
#include "app/DataDecode.h"
#include "app/GameConfig.h"
#include "app/SplashScene.h"
#include "data/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLRenderer.h"
#include "engine/services/AppConfig.h"
#include "engine/services/FileUtils.h"
#include "platform/ConfigKeys.h"
#include "screens/FullTouchDialog.h"
#include "screens/HttpDownLoadingHelper.h"
#include "screens/ProgressTouchDialog.h"

namespace {
GameApplication* g_instance = nullptr;
}

GameApplication::GameApplication(bool headless) : m_headless(headless) {
    // The start hook keeps one instance; a second start replaces the first.
    g_instance = this;
}

GameApplication::~GameApplication() {
    // When a newer instance has taken over, destroying the older one must not clear its pointer.
    if (g_instance == this) g_instance = nullptr;
    // The renderer was built on the view's raw pointer, so it goes first.
    m_ownRenderer.reset();
    m_ownView.reset();
}

GameApplication* GameApplication::getInstance() {
    return g_instance;
}

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    FullTouchDialog::installAsAdBlocker();
    ProgressTouchDialog::installAsAdWaitCover();
    auto* files = engine::FileUtils::getInstance();
    files->setDecodeHook(xom_DataDecodeFun);
    // The configuration may name the key of pictures scrambled by another build; the build's own is the default.
    const auto key = static_cast<int>(engine::AppConfig::getInteger(ConfigKeys::DATA_CRYPTO_KEY));
    // The hook uses only the key's low byte and leaves files without its marker untouched, so
    // plain pictures still load.
    files->setDecodeKey("png", key);
    files->setDecodeKey("jpg", key);
    HttpDownLoadingHelper::removeStrayFiles();

    auto* director = engine::Director::getInstance();
    // A view already set by the host is kept, and then no renderer is made here either.
    if (!director->getOpenGLView()) {
        engine::GLViewImpl::Options options;
        options.title = "g_Rondix";
        options.width = 360;
        options.height = 720;
        options.headless = m_headless;
        std::unique_ptr<engine::GLViewImpl> view = engine::GLViewImpl::create(options);
        if (!view) {
            engine::log("app/GameApplication: no window could be opened");
            return false;
        }
        m_ownRenderer = std::make_unique<engine::GLRenderer>(view.get());
        m_ownView = std::move(view);
        director->setOpenGLView(m_ownView.get());
        director->setRenderer(m_ownRenderer.get());
    }
    director->setAnimationInterval(1.0 / 60.0);

    // The design size must be set before getInstance(), whose first call computes the resolution
    // from it.
    GameConfig::setDesignDeviceSize(engine::Size(720, 1280));
    GameConfig::getInstance();
    GameConfig::adpativeScreen();

    // The CSceneEx constructor reads this flag, so it is cleared before the first scene is
    // created.
    CSceneEx::setEnableBgColor(false);
    director->runWithScene(SplashScene::create());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    // Music stays paused when the player has sound turned off.
    if (GameData::getInstance()->getIsVoiceEnable()) engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    engine::NotificationCenter::getInstance()->postNotification("StopGame");
}
