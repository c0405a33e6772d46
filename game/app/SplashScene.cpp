#include "app/SplashScene.h"

#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUIProgressBar.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "i18n/MySelfLabelTTF.h"
#include "screens/PlayScene.h"

using engine::Vec2;

namespace {
SplashScene::SceneFactory& nextSceneFactory() {
    static SplashScene::SceneFactory factory;
    return factory;
}
}  // namespace

SplashScene* SplashScene::create() {
    auto* scene = new SplashScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

void SplashScene::setNextSceneFactory(SceneFactory factory) {
    nextSceneFactory() = std::move(factory);
}

void SplashScene::onEnter() {
    CSceneEx::onEnter();
    addDialog();
}

void SplashScene::addDialog() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    MultiLanguageManager::getInstance()->init("data/language_support.json");

    engine::Sprite* bg = xom_CreateSprite("SplashScene/di.jpg");
    bg->setPosition(size.width / 2, size.height / 2);
    addChild(bg, -1);
    const engine::Size b = bg->getContentSize();
    engine::Sprite* earphone = xom_CreateSprite("SplashScene/erji.png");
    earphone->setPosition(b.width / 2, 0.42f * b.height);
    bg->addChild(earphone);
    MultiLangLabelTTF* hint = MultiLangLabelTTF::create("please_earphone", 40, engine::Color3B::WHITE);
    hint->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    hint->setAnchorPoint(Vec2(0.5f, 0.5f));
    hint->setPosition(b.width / 2, 0.22f * b.height);
    bg->addChild(hint);

    m_loadingBar = xomUIProgressBar::create("SplashScene/jdt1.png", "SplashScene/jdt2.png");
    m_loadingBar->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_loadingBar->setPosition(size.width / 2, 40);
    m_loadingBar->setPercentage(0);
    addChild(m_loadingBar);

    MySelfLabelTTF* loading = MySelfLabelTTF::create("Loading...0%", 35, engine::Size::ZERO,
                                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    loading->setTextColor(engine::Color4B(89, 152, 231, 255));
    loading->setAnchorPoint(Vec2(0.5f, 0));
    loading->setPosition(size.width / 2, m_loadingBar->getPositionY() + m_loadingBar->getContentSize().height / 2 + 5);
    loading->setName("loadingLabel");
    addChild(loading);

    schedule([this](float dt) { updateProgress(dt); }, "updateProgress");
}

void SplashScene::updateProgress(float) {
    if (m_progress < 100) {
        if (!m_isLoaded) {
            m_isLoaded = true;
            loadedCallback(nullptr);
        }
        m_progress += 1;
        char text[32];
        std::snprintf(text, sizeof text, "Loading...%d%%", static_cast<int>(m_progress));
        if (auto* label = getChildByName<MySelfLabelTTF*>("loadingLabel")) label->setString(text);
        m_loadingBar->setPercentage(m_progress);
        return;
    }
    if (!m_isLoaded) return;
    // Once: the replacement only takes over at the next frame, and this step must not queue another.
    unschedule("updateProgress");
    SceneFactory& factory = nextSceneFactory();
    engine::Scene* next = factory ? factory() : PlayScene::create(20004);
    if (next) engine::Director::getInstance()->replaceScene(next);
}

void SplashScene::loadedCallback(void*) {
    auto* audio = engine::AudioEngine::getInstance();
    for (const char* effect :
         {"mp3/baoxiang.mp3", "mp3/btn.mp3", "mp3/daojishi1.mp3", "mp3/daojishi5.mp3", "mp3/error.mp3", "mp3/gold.mp3",
          "mp3/gssh.mp3", "mp3/gsxx.mp3", "over/che.mp3", "over/che2.mp3"}) {
        audio->preloadEffect(effect);
    }
    audio->preloadBackgroundMusic("cv/20004.mp3");
    audio->preloadBackgroundMusic("cv/20008.mp3");
}
