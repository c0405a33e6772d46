/*
 * Assembles the settings page once, on first entry: a mask that blocks touches, the back button,
 * and a scroll view whose rows are placed by hand. Taps come back through the handlers given to
 * the rows: one adds the language page as a child on top, another stores the sound switch. The
 * back button and the back key share onBackCallback, which takes the layer off its parent. The
 * banner follows onEnter and onExit, while the view itself is kept.
 */
#include "screens/SettingLayer.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"
#include "platform/CPlatformDelegate.h"
#include "screens/LanguageSetScene.h"
#include "screens/SettingItem.h"
#include "screens/Switcher.h"

namespace {

constexpr float kTitleSize = 40;
// The height the row positions in addScrollView are worked out against: the rows stand at 330, 430
// and 530, which leaves 50 above the top row's position.
constexpr float kRowsHeight = 580;
constexpr float kNotchDrop = 70;

bool hasNotch() {
    return CPlatformDelegate::getInstance()->isDeviceIPhoneX();
}

MultiLangLabelTTF* localisedTitle(const char* key) {
    return MultiLangLabelTTF::create(key, kTitleSize, engine::Color3B::WHITE);
}

MySelfLabelTTF* plainLabel(const std::string& text) {
    return MySelfLabelTTF::create(text, kTitleSize, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                  engine::TextVAlignment::CENTER);
}

}  // namespace

SettingLayer* SettingLayer::create() {
    auto* layer = new SettingLayer();
    return engine::autoreleased(layer, layer->init());
}

void SettingLayer::onEnter() {
    engine::Layer::onEnter();
    // Runs on each entry, outside the m_viewBuilt test, because onExit hides the banner each time.
    GameData::getInstance()->setBannterAdsVisible(true);
    if (!m_viewBuilt) initView();
}

void SettingLayer::onExit() {
    GameData::getInstance()->setBannterAdsVisible(false);
    engine::Layer::onExit();
}

void SettingLayer::initView() {
    m_viewBuilt = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    engine::Scale9Sprite* mask = create_9scale_mask(this);
    mask->setOpacity(100);
    auto* blocker = engine::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // Tied to the mask, which lies under the rows and the back button, so those are offered a
    // touch before the blocker takes it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, mask);

    if (MySprite* back = xom_CreateMySprite(
            "setting/sz_bt_1.png", [this](engine::Ref* sender) { onBackCallback(sender); }, kClickEffectNone)) {
        back->setAnchorPoint(engine::Vec2(1, 1));
        back->setPosition(win.width - 25, win.height - 25 - (hasNotch() ? kNotchDrop : 0));
        back->setName("mBackBtn");
        addChild(back, 100);
    }

    addScrollView();

    // The back key (and a desktop's Escape) closes the topmost page only: the list above the settings hears
    // it first and keeps it from the pages and the scene beneath.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        using Key = engine::EventKeyboard::KeyCode;
        if (code != Key::KEY_BACK && code != Key::KEY_ESCAPE) return;
        event->stopPropagation();
        onBackCallback(nullptr);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void SettingLayer::addScrollView() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    GameData::getInstance()->addBg(this, true);

    const bool notch = hasNotch();
    // The view runs from bottom to top: in a window 1280 high without a notch that is 150 to 1150,
    // so 1000 high.
    const float top = win.height - (notch ? kNotchDrop : 0) - 100 - 30;
    const float bottom = notch ? 210 : 150;
    const engine::Size viewSize(win.width, top - bottom);

    // The rows hang from the top of the view. A content node shorter than the view would spring back to
    // the view's bottom at the first touch, so it is made at least as tall as the view, rows at its top.
    const float contentHeight = std::max(kRowsHeight, viewSize.height);
    // lift moves the rows up with the taller content. With a view 1000 high it is 420 and the top
    // row stands at 950; with a view 520 high the content stays at 580 and lift is 0.
    const float lift = contentHeight - kRowsHeight;
    engine::Node* rows = engine::Node::create();
    rows->setContentSize(engine::Size(win.width, contentHeight));
    rows->setName("mRows");

    if (SettingItem* about = SettingItem::create(xom_CreateSprite("setting/sz_ic_5.png"), nullptr,
                                                 plainLabel("Korvane"), false, engine::Color3B::WHITE)) {
        about->setPosition(win.width / 2, 330 + lift);
        about->setName("mAboutItem");
        rows->addChild(about);
        MySelfLabelTTF* version = plainLabel(CPlatformDelegate::getInstance()->getCurVersionName());
        version->setColor(engine::Color3B::WHITE);
        version->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        version->setName("mVersionLabel");
        about->addToRow(version, 0.85f);
    }

    if (SettingItem* language = SettingItem::create(
            xom_CreateSprite("setting/sz_ic_3.png"), [this](engine::Ref* sender) { onLanguageSetClick(sender); },
            localisedTitle("language"), true, engine::Color3B::WHITE)) {
        language->setPosition(win.width / 2, 430 + lift);
        language->setName("mLanguageItem");
        rows->addChild(language);
    }

    const bool voice = GameData::getInstance()->getIsVoiceEnable();
    if (SettingItem* sound = SettingItem::create(xom_CreateSprite("setting/sz_ic_1.png"), nullptr,
                                                 localisedTitle("setting_sound"), false, engine::Color3B::WHITE)) {
        sound->setPosition(win.width / 2, 530 + lift);
        sound->setName("mSoundItem");
        sound->setTag(voice ? 1 : 0);
        rows->addChild(sound);
        if (Switcher* switcher = Switcher::create(voice ? SWITCHER_STATUS_ON : SWITCHER_STATUS_OFF)) {
            switcher->setName("mSwitcher");
            // The switcher reports its changes itself, which is why the row was created without a
            // handler.
            switcher->setChangedCallback([this](bool on) { onVoiceChanged(on); });
            // Right to left, "on" is the knob at the left end.
            sound->addToRow(switcher, 0.84f, true);
        }
    }

    engine::ScrollView* scroll = engine::ScrollView::create(viewSize, rows);
    scroll->setDirection(engine::ScrollView::Direction::VERTICAL);
    scroll->setPosition(0, bottom);
    scroll->setName("mScrollView");
    addChild(scroll, 10);
    // Brings the content's top edge to the view's top: the offset is 0 when both are equally high,
    // and -60 for a content of 580 in a view of 520.
    scroll->setContentOffset(engine::Vec2(0, viewSize.height - contentHeight));
}

void SettingLayer::onBackCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    // Comes last, as it may release the layer.
    removeFromParent();
}

void SettingLayer::onLanguageSetClick(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    // The name doubles as the mark that the page is open; a second tap finds it and stops after
    // the sound.
    if (getChildByName("mLanguageLayer")) return;
    LanguageSetScene* languages = LanguageSetScene::create();
    if (!languages) return;
    languages->setName("mLanguageLayer");
    // Order 1000 puts the page over the back button at 100 and the list at 10.
    addChild(languages, 1000);
}

void SettingLayer::onVoiceChanged(bool on) {
    // Stored before the sound is asked for, so the click is requested under the new setting.
    GameData::getInstance()->setIsVoiceEnable(on);
    GameData::getInstance()->playEffect("mp3/btn.mp3");
}
