#include "screens/DownLoadLayer.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "data/SongFiles.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"
#include "screens/HttpDownLoadingHelper.h"

namespace {

constexpr const char* kLoadTimeKey = "DownLoadLayer.updateLoadTime";
constexpr const char* kSlowKey = "Download speed is slow, please wait a moment!";
constexpr float kFontSize = 38;
constexpr float kNoticeWidth = 520;
constexpr float kNoticeHeight = 200;
constexpr float kSmallestFontSize = 24;
const engine::Color4B kTextColor(52, 55, 147, 255);
// The deep-blue text would vanish into the night sky; a pale glow edge keeps it readable.
const engine::Color4B kTextEdge(165, 233, 255, 255);

void styleText(engine::Label* label) {
    label->setTextColor(kTextColor);
    label->enableOutline(kTextEdge, 2);
}

/// "code3" with its "%d" replaced by `code`, then `internalCode`. The translation is only text: any other
/// '%' in it stays as it is.
std::string formatCode3(int code, int internalCode) {
    std::string text = getLocalString("code3");
    size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
    return text + std::to_string(internalCode);
}

}  // namespace

DownLoadLayer* DownLoadLayer::create() {
    auto* layer = new DownLoadLayer();
    return engine::autoreleased(layer, layer->init());
}

// The dispatcher forgets the layer's listeners when the layer is destroyed.
DownLoadLayer::~DownLoadLayer() = default;

void DownLoadLayer::onEnter() {
    if (m_viewBuilt) {
        // Back from a covering scene: listen again and take a result that came while away.
        engine::Layer::onEnter();
        listen();
        int code = 0, internalCode = 0;
        auto* helper = HttpDownLoadingHelper::getInstance();
        if (!m_resultSeen && helper->getFileName() == m_songStr && helper->getFinishedResult(code, internalCode))
            updataDownLoadSuccess(code, internalCode);
        return;
    }
    m_viewBuilt = true;
    initView();
    auto* blocker = engine::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);
    // A desktop's Escape presses the close button once it is offered (after the slow notice or an error).
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (code != engine::EventKeyboard::KeyCode::KEY_ESCAPE) return;
        event->stopPropagation();
        if (m_closeBtn && m_closeBtn->isVisible()) onClose(m_closeBtn);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    engine::Layer::onEnter();

    listen();
    HttpDownLoadingHelper::getInstance()->DownloadMusicToSandBox(m_songStr, "", false);
    schedule([this](float dt) { updateLoadTime(dt); }, 1.0f, kLoadTimeKey);
}

void DownLoadLayer::onExit() {
    if (HttpDownLoadingHelper* helper = HttpDownLoadingHelper::peekInstance()) helper->cleanDownLoadCallbacks();
    engine::Layer::onExit();
}

void DownLoadLayer::listen() {
    auto* helper = HttpDownLoadingHelper::getInstance();
    helper->setDownLoadProgressCallback([this](float percent) { updateDownLoad(percent); });
    helper->setDownLoadSuccessCallback(
        [this](int code, int internalCode) { updataDownLoadSuccess(code, internalCode); });
}

void DownLoadLayer::initView() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    engine::Sprite* bg = xom_CreateSprite("song/sy3_bg_1.jpg");
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);

    engine::Sprite* panel = xom_CreateSprite("bg/gqjz2_bg_1.png");
    panel->setPosition(win.width / 2, win.height * 0.62f);
    addChild(panel);
    engine::Sprite* ribbon = xom_CreateSprite("over/js3_bg_2.png");
    ribbon->setPosition(panel->getContentSize().width / 2, -70);
    panel->addChild(ribbon);
    MySelfLabelTTF* hint = MySelfLabelTTF::create("Hold & drag to control the ball", 38, engine::Size::ZERO,
                                                  engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    hint->setColor(engine::Color3B(152, 152, 233));
    hint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hint->setPosition(ribbon->getContentSize().width / 2, ribbon->getContentSize().height + 25);
    ribbon->addChild(hint);

    engine::Sprite* spinner = xom_CreateSprite("bg/gqjz2_pic_1.png");
    spinner->setName("mSpinner");
    spinner->setPosition(win.width / 2, 180);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 180.0f)));
    addChild(spinner);
    const float textTop = 180 - spinner->getContentSize().height / 2 - 10;

    // The text hangs from just under the spinner, as wide as a 520 x 200 box; its height is left open so
    // that fitNotice() can measure it.
    m_noticeLabel = MultiLangLabelTTF::create(kSlowKey, kFontSize, engine::Size(kNoticeWidth, 0),
                                              engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    m_noticeLabel->setName("mNoticeLabel");
    styleText(m_noticeLabel);
    m_noticeLabel->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    m_noticeLabel->setPosition(win.width / 2, textTop);
    m_noticeLabel->setVisible(false);
    addChild(m_noticeLabel, 1);
    fitNotice();

    m_percentLabel = MySelfLabelTTF::create("Loading...0%", kFontSize, engine::Size::ZERO,
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    m_percentLabel->setName("mPercentLabel");
    styleText(m_percentLabel);
    m_percentLabel->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    m_percentLabel->setPosition(win.width / 2, textTop);
    addChild(m_percentLabel);

    m_closeBtn = MySprite::create(
        "setting/sz_bt_1.png", [this](engine::Ref* sender) { onClose(sender); }, kClickEffectScale);
    if (m_closeBtn) {
        m_closeBtn->setName("mCloseBtn");
        m_closeBtn->setTouchAreaSizeScale(2);
        m_closeBtn->setPosition(win.width * 0.9f, win.height * 0.952f);
        m_closeBtn->setVisible(false);
        addChild(m_closeBtn);
    } else {
        engine::log("screens/DownLoadLayer: no close button picture; the layer cannot be closed by hand");
    }
}

void DownLoadLayer::updateDownLoad(float percent) {
    if (!m_percentLabel) return;
    char text[32];
    std::snprintf(text, sizeof text, "Loading...%d%%", static_cast<int>(percent));
    m_percentLabel->setString(text);
}

void DownLoadLayer::updataDownLoadSuccess(int code, int internalCode) {
    if (m_resultSeen) return;
    m_resultSeen = true;
    engine::RefPtr<DownLoadLayer> keep(this);
    if (m_resultCallback) {
        ResultCallback callback = m_resultCallback;
        callback(code, internalCode);
    }
    if (code == HttpDownLoadingHelper::kSuccessCode && internalCode == HttpDownLoadingHelper::kSuccessCode) {
        const std::string name = m_songID >= 0 ? SongFiles::fileName(m_songID) : m_songStr;
        GameData::getInstance()->isHaveFileData(name, true);
        if (m_finishCallback) {
            FinishCallback callback = m_finishCallback;
            callback(this);
        }
        GameData::getInstance()->playEffect("mp3/btn.mp3");
        removeFromParent();
        return;
    }
    m_errorShown = true;
    if (m_percentLabel) m_percentLabel->setVisible(false);
    if (m_noticeLabel) {
        if (code == -3 && internalCode == 6)
            m_noticeLabel->updateView("code1");
        else if (code == -3 && internalCode == 22)
            m_noticeLabel->updateView("code2");
        else
            m_noticeLabel->setString(formatCode3(code, internalCode));
        fitNotice();
        m_noticeLabel->setVisible(true);
    }
    showCloseButton();
}

void DownLoadLayer::updateLoadTime(float dt) {
    m_elapsed += dt;
    if (m_elapsed <= kSlowSeconds) return;
    // An error text that is already up stays; otherwise the notice keeps its slow-download text.
    if (m_noticeLabel) m_noticeLabel->setVisible(true);
    if (m_percentLabel) m_percentLabel->setVisible(false);
    showCloseButton();
    unschedule(kLoadTimeKey);
}

void DownLoadLayer::onClose(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    removeFromParent();
}

// A long translation would run off the bottom of the screen below the spinner: it gets a smaller font
// until it fits there (and in the 200-unit box).
void DownLoadLayer::fitNotice() {
    if (!m_noticeLabel) return;
    const float room = std::min(kNoticeHeight, m_noticeLabel->getPositionY() - 8);
    float size = kFontSize;
    m_noticeLabel->setSystemFontSize(size);
    while (m_noticeLabel->getContentSize().height > room && size > kSmallestFontSize) {
        size -= 2;
        m_noticeLabel->setSystemFontSize(size);
    }
}

void DownLoadLayer::showCloseButton() {
    if (m_closeBtn && !m_closeBtn->isVisible()) m_closeBtn->setVisible(true);
}
