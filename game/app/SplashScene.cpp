#include "app/SplashScene.h"

#include <cstdio>

#include "app/HomeScene.h"

#include "data/SongFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "gui/xomUIProgressBar.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "i18n/MySelfLabelTTF.h"
#include "screens/TextDialog.h"

namespace {

constexpr const char* kProgressKey = "SplashScene.updateProgress";
constexpr const char* kLoadingLabel = "loadingLabel";

constexpr const char* kEffects[] = {
    "mp3/baoxiang.mp3", "mp3/btn.mp3",  "mp3/daojishi1.mp3", "mp3/daojishi5.mp3", "mp3/error.mp3",
    "mp3/gold.mp3",     "mp3/gssh.mp3", "mp3/gsxx.mp3",      "over/che.mp3",      "over/che2.mp3",
};
constexpr int kBuiltInSongs[] = {20004, 20008};
// A string-table key; where a table lacks it, the key itself is shown.
constexpr const char* kProgressNotSaved = "Progress cannot be saved on this device";

SplashScene::SceneFactory& nextSceneFactory() {
    static SplashScene::SceneFactory factory;
    return factory;
}

}  // namespace

SplashScene* SplashScene::create() {
    auto* scene = new SplashScene();
    return engine::autoreleased(scene, scene->init());
}

void SplashScene::setNextSceneFactory(SceneFactory factory) {
    nextSceneFactory() = std::move(factory);
}

void SplashScene::onEnter() {
    CSceneEx::onEnter();
    if (m_viewBuilt) return;
    m_viewBuilt = true;
    addDialog();
}

void SplashScene::addDialog() {
    MultiLanguageManager::getInstance()->init("data/language_support.json");

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* bg = xom_CreateSprite("SplashScene/di.jpg");
    bg->setPosition(visible.width / 2, visible.height / 2);
    addChild(bg, -1);
    const engine::Size bgSize = bg->getContentSize();

    engine::Sprite* earphone = xom_CreateSprite("SplashScene/erji.png");
    earphone->setPosition(bgSize.width / 2, 0.42f * bgSize.height);
    bg->addChild(earphone);

    MultiLangLabelTTF* hint = MultiLangLabelTTF::create("please_earphone", 40, engine::Color3B::WHITE);
    hint->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    // The localised labels start anchored at their corner; the hint is placed by its middle.
    hint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hint->setPosition(bgSize.width / 2, 0.22f * bgSize.height);
    bg->addChild(hint);

    m_loadingBar = xomUIProgressBar::create("SplashScene/jdt1.png", "SplashScene/jdt2.png");
    m_loadingBar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_loadingBar->setPosition(visible.width / 2, 40);
    m_loadingBar->setPercentage(0);
    addChild(m_loadingBar);

    MySelfLabelTTF* loading = MySelfLabelTTF::create("Loading...0%", 35, engine::Size::ZERO,
                                                     engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    loading->setColor(engine::Color3B(89, 152, 231));
    loading->setAnchorPoint(engine::Vec2(0.5f, 0));
    loading->setName(kLoadingLabel);
    loading->setPosition(visible.width / 2,
                         m_loadingBar->getPositionY() + m_loadingBar->getContentSize().height / 2 + 5);
    addChild(loading);

    schedule([this](float dt) { updateProgress(dt); }, kProgressKey);
}

void SplashScene::updateProgress(float) {
    if (m_progress < 100) {
        if (!m_isPreloaded) {
            m_isPreloaded = true;
            loadedCallback(nullptr);
        }
        m_progress += 1;
        char text[32];
        std::snprintf(text, sizeof text, "Loading...%d%%", static_cast<int>(m_progress));
        if (auto* label = getChildByName<MySelfLabelTTF*>(kLoadingLabel)) label->setString(text);
        m_loadingBar->setPercentage(m_progress);
        return;
    }
    SceneFactory& factory = nextSceneFactory();
    engine::Scene* next = factory ? factory() : HomeScene::create();
    if (!next) {
        // Waits for a factory installed later, without a log line every frame.
        if (!m_loggedNoNext) engine::log("app/SplashScene: the next scene could not be made; the splash stays");
        m_loggedNoNext = true;
        return;
    }
    // The replacement takes effect at the next scene swap; one hand-over only.
    unschedule(kProgressKey);
    if (!engine::UserDefault::getInstance()->canSave()) warnProgressNotSaved(next);
    engine::Director::getInstance()->replaceScene(next);
}

// The player must know before playing that what they earn will be gone at the next start.
void SplashScene::warnProgressNotSaved(engine::Scene* next) {
    if (next->getChildByName("mTextDialog")) return;
    TextDialog* toast = TextDialog::create();
    toast->setName("mTextDialog");
    next->addChild(toast, 110);
    // The toast removes itself after three fade times: a hold equal to the fade lets it fade out fully, and a
    // one-second fade keeps this longer message up for three seconds.
    toast->setNodeString("qx_bg_3.png", kProgressNotSaved, 100, 31, 1.0f, 1.0f, engine::Rect(240, 60, 1, 1), 120, 50,
                         0);
}

void SplashScene::loadedCallback(engine::Texture2D*) {
    auto* audio = engine::AudioEngine::getInstance();
    for (const char* effect : kEffects) audio->preloadEffect(effect);
    for (int song : kBuiltInSongs) audio->preloadBackgroundMusic(SongFiles::builtInPath(song));
}
