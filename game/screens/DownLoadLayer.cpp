#include "screens/DownLoadLayer.h"

#include <algorithm>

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
constexpr const char* kHintKey = "Hold & drag to control the ball";
constexpr const char* kLoadingKey = "Loading...";
constexpr float kFontSize = 38;
constexpr float kCodeFontSize = 28;
constexpr float kNoticeWidth = 520;
constexpr float kNoticeHeight = 200;
constexpr float kSmallestFontSize = 24;
constexpr float kSpinnerY = 180;
// The error's words stand over its code line, which stands over the Retry button (where the spinner was).
constexpr float kCodeY = 268;
constexpr float kErrorWordsBottom = 296;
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
    // With a translation of "Failed %d/", code -3 and internal code 7 the result is "Failed -3/7".
    // A translation without "%d" loses the first code but still gets the internal one appended.
    size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
    return text + std::to_string(internalCode);
}

std::string percentText(int percent) {
    return getLocalString(kLoadingKey) + std::to_string(percent) + "%";
}

}  // namespace

const char* DownLoadLayer::wordsKeyFor(int code, int internalCode) {
    // libcurl's codes of a network that is not there: no host, no connection, no answer in time, a
    // connection dropped before anything came.
    if (code == -3 && (internalCode == 6 || internalCode == 7 || internalCode == 28 || internalCode == 52 ||
                       internalCode == 55 || internalCode == 56))
        return "code1";
    if (code == -3 && internalCode == 22) return "code2";
    // The CDN failed and so did the time service behind it (40): most likely no network either. A time
    // answer that cannot be read (41) leaves the device's clock unchecked.
    if (code == 40) return "code1";
    if (code == 41) return "download_clock";
    return "download_failed";
}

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
    // The back key and a desktop's Escape leave like the close button. The press is kept from the layers
    // below too, so the scene under the layer never takes it for its own back key.
    auto* keys = engine::EventListenerKeyboard::create();
    auto isBack = [](engine::EventKeyboard::KeyCode code) {
        return code == engine::EventKeyboard::KeyCode::KEY_ESCAPE || code == engine::EventKeyboard::KeyCode::KEY_BACK;
    };
    keys->onKeyPressed = [isBack](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (isBack(code)) event->stopPropagation();
    };
    keys->onKeyReleased = [this, isBack](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (!isBack(code)) return;
        event->stopPropagation();
        onClose(m_closeBtn);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    engine::Layer::onEnter();
    startDownload();
}

void DownLoadLayer::startDownload() {
    listen();
    HttpDownLoadingHelper::getInstance()->DownloadMusicToSandBox(m_songStr, "", false);
    unschedule(kLoadTimeKey);
    schedule([this](float dt) { updateLoadTime(dt); }, 1.0f, kLoadTimeKey);
}

void DownLoadLayer::onExit() {
    // The callbacks capture this layer, and a report after its destruction would call into freed
    // memory. peekInstance() may answer null, and then there is nothing to clean.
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
    MultiLangLabelTTF* hint = MultiLangLabelTTF::create(kHintKey, 38, engine::Size::ZERO,
                                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    hint->setName("mHintLabel");
    hint->setColor(engine::Color3B(152, 152, 233));
    hint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hint->setPosition(ribbon->getContentSize().width / 2, ribbon->getContentSize().height + 25);
    hint->setFitWidth(win.width - 40);
    ribbon->addChild(hint);
    m_noticeTop = ribbon->convertToWorldSpace(engine::Vec2::ZERO).y - 10;

    m_spinner = xom_CreateSprite("bg/gqjz2_pic_1.png");
    m_spinner->setName("mSpinner");
    m_spinner->setPosition(win.width / 2, kSpinnerY);
    m_spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 180.0f)));
    addChild(m_spinner);
    const float spinnerHalf = m_spinner->getContentSize().height / 2;

    // The notice stands above the spinner while the percentage goes on below it; a failure's words take
    // the same label, higher up, over the code line and the Retry button. Its height is left open so that
    // placeNotice() can measure it.
    m_noticeLabel = MultiLangLabelTTF::create(kSlowKey, kFontSize, engine::Size(kNoticeWidth, 0),
                                              engine::TextHAlignment::CENTER, engine::TextVAlignment::BOTTOM);
    m_noticeLabel->setName("mNoticeLabel");
    styleText(m_noticeLabel);
    m_noticeLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    m_noticeLabel->setVisible(false);
    addChild(m_noticeLabel, 1);
    m_noticeLabel->setPositionX(win.width / 2);
    placeNotice(kSpinnerY + spinnerHalf + 16);

    m_percentLabel = MySelfLabelTTF::create(percentText(0), kFontSize, engine::Size::ZERO,
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    m_percentLabel->setName("mPercentLabel");
    styleText(m_percentLabel);
    m_percentLabel->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    m_percentLabel->setPosition(win.width / 2, kSpinnerY - spinnerHalf - 10);
    addChild(m_percentLabel);

    m_codeLabel = MySelfLabelTTF::create("", kCodeFontSize, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                         engine::TextVAlignment::CENTER);
    m_codeLabel->setName("mCodeLabel");
    // Small and quiet under the words: for a report, not for reading first.
    m_codeLabel->setTextColor(engine::Color4B(165, 233, 255, 255));
    m_codeLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_codeLabel->setPosition(win.width / 2, kCodeY);
    m_codeLabel->setVisible(false);
    addChild(m_codeLabel, 1);

    addButtons(win);
}

void DownLoadLayer::addButtons(const engine::Size& win) {
    // The player may leave from the first moment, not only once something has gone wrong.
    m_closeBtn = MySprite::create(
        "setting/sz_bt_1.png", [this](engine::Ref* sender) { onClose(sender); }, kClickEffectScale);
    if (m_closeBtn) {
        m_closeBtn->setName("mCloseBtn");
        m_closeBtn->setTouchAreaSizeScale(2);
        m_closeBtn->setPosition(win.width * 0.9f, win.height * 0.952f);
        addChild(m_closeBtn);
    } else {
        engine::log("screens/DownLoadLayer: no close button picture; only the back key leaves the layer");
    }

    m_retryBtn = MySprite::create(
        "bg/retry_btn.png", [this](engine::Ref* sender) { onRetry(sender); }, kClickEffectScale);
    if (m_retryBtn) {
        m_retryBtn->setName("mRetryBtn");
        m_retryBtn->setPosition(win.width / 2, kSpinnerY);
        m_retryBtn->setVisible(false);
        const engine::Size& size = m_retryBtn->getContentSize();
        MultiLangLabelTTF* label = MultiLangLabelTTF::create("Retry", kFontSize, engine::Color3B::WHITE);
        label->setName("mRetryLabel");
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(size.width / 2, size.height / 2);
        // Clear of the pill's round ends.
        label->setFitWidth(size.width - size.height);
        m_retryBtn->addChild(label);
        addChild(m_retryBtn, 1);
    }
}

void DownLoadLayer::updateDownLoad(float percent) {
    if (!m_percentLabel) return;
    m_percentLabel->setString(percentText(static_cast<int>(percent)));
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
    // Nothing is coming any more: the spinner goes, and the button where it turned starts again.
    unschedule(kLoadTimeKey);
    if (m_spinner) {
        m_spinner->stopAllActions();
        m_spinner->setVisible(false);
    }
    if (m_percentLabel) m_percentLabel->setVisible(false);
    if (m_noticeLabel) {
        m_noticeLabel->updateView(wordsKeyFor(code, internalCode));
        placeNotice(kErrorWordsBottom);
        m_noticeLabel->setVisible(true);
    }
    if (m_codeLabel) {
        m_codeLabel->setString(formatCode3(code, internalCode));
        m_codeLabel->setVisible(true);
    }
    if (m_retryBtn) m_retryBtn->setVisible(true);
}

void DownLoadLayer::updateLoadTime(float dt) {
    m_elapsed += dt;
    if (m_elapsed <= kSlowSeconds) return;
    // The notice joins the percentage, which keeps counting below the spinner.
    if (m_noticeLabel && !m_errorShown) m_noticeLabel->setVisible(true);
    unschedule(kLoadTimeKey);
}

void DownLoadLayer::onClose(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    // Closing by hand runs neither the finish nor the result callback.
    removeFromParent();
}

void DownLoadLayer::onRetry(engine::Ref*) {
    if (!m_errorShown) return;
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    m_errorShown = false;
    m_resultSeen = false;
    m_elapsed = 0;
    if (m_retryBtn) m_retryBtn->setVisible(false);
    if (m_codeLabel) m_codeLabel->setVisible(false);
    if (m_noticeLabel) {
        m_noticeLabel->setVisible(false);
        m_noticeLabel->updateView(kSlowKey);
        placeNotice(kSpinnerY + (m_spinner ? m_spinner->getContentSize().height / 2 : 0) + 16);
    }
    if (m_spinner) {
        m_spinner->setVisible(true);
        m_spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 180.0f)));
    }
    if (m_percentLabel) {
        updateDownLoad(0);
        m_percentLabel->setVisible(true);
    }
    startDownload();
}

// A long translation would run into the hint above it: it gets a smaller font until it fits there (and
// in the 200-unit box).
void DownLoadLayer::placeNotice(float bottom) {
    if (!m_noticeLabel) return;
    m_noticeLabel->setPositionY(bottom);
    const float room = std::min(kNoticeHeight, m_noticeTop - bottom);
    float size = kFontSize;
    m_noticeLabel->setSystemFontSize(size);
    while (m_noticeLabel->getContentSize().height > room && size > kSmallestFontSize) {
        size -= 2;
        m_noticeLabel->setSystemFontSize(size);
    }
}
