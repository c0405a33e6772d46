#include "screens/SettingLayer.h"

#include <algorithm>
#include <string>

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
#include "screens/CalibrationLayer.h"
#include "screens/LanguageSetScene.h"
#include "screens/OffsetStepper.h"
#include "screens/SettingItem.h"
#include "screens/Switcher.h"
#include "screens/VolumeSlider.h"

namespace {

constexpr float kTitleSize = 40;
constexpr float kRowStep = 100;
constexpr float kBottomRowY = 330;  // the lowest row's centre in the rows' content node
constexpr float kRowsHeight = kBottomRowY + 6 * kRowStep + 50;
constexpr float kNotchDrop = 70;
// The settings button of the home scene stands where the back button is: the second tap of a double tap
// on it must not close the settings it has just opened.
constexpr float kOpenGuardSeconds = 0.3f;
constexpr const char* kOpenGuardKey = "SettingLayer.openGuard";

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
    GameData::getInstance()->setBannterAdsVisible(true);
    if (!m_viewBuilt) {
        initView();
        addOpenGuard();
    }
}

// A full-window cover over everything else of the layer takes every press for a moment after opening.
void SettingLayer::addOpenGuard() {
    engine::Node* guard = engine::Node::create();
    guard->setName("mOpenGuard");
    guard->setContentSize(engine::Director::getInstance()->getWinSize());
    addChild(guard, 10000);
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, guard);
    scheduleOnce([this](float) { removeChildByName("mOpenGuard"); }, kOpenGuardSeconds, kOpenGuardKey);
}

void SettingLayer::onExit() {
    // Without game data the process (or a test) is ending: there is no banner left to hide, and asking for
    // it would make a new game data out of a store that is going away.
    if (GameData* data = GameData::peekInstance()) data->setBannterAdsVisible(false);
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
    const float top = win.height - (notch ? kNotchDrop : 0) - 100 - 30;
    const float bottom = notch ? 210 : 150;
    const engine::Size viewSize(win.width, top - bottom);

    // The rows hang from the top of the view. A content node shorter than the view would spring back to
    // the view's bottom at the first touch, so it is made at least as tall as the view, rows at its top.
    const float contentHeight = std::max(kRowsHeight, viewSize.height);
    const float lift = contentHeight - kRowsHeight;
    engine::Node* rows = engine::Node::create();
    rows->setContentSize(engine::Size(win.width, contentHeight));
    rows->setName("mRows");

    // Top to bottom: sound, music, effects, audio offset, calibration, language, about.
    auto rowY = [lift](int fromBottom) { return kBottomRowY + kRowStep * static_cast<float>(fromBottom) + lift; };
    if (SettingItem* about = SettingItem::create(xom_CreateSprite("setting/sz_ic_5.png"), nullptr,
                                                 plainLabel("Korvane"), false, engine::Color3B::WHITE)) {
        about->setPosition(win.width / 2, rowY(0));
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
        language->setPosition(win.width / 2, rowY(1));
        language->setName("mLanguageItem");
        rows->addChild(language);
    }

    if (SettingItem* calibrate = SettingItem::create(
            xom_CreateSprite("setting/sz_ic_9.png"), [this](engine::Ref* sender) { onCalibrateClick(sender); },
            localisedTitle("setting_calibrate"), true, engine::Color3B::WHITE)) {
        calibrate->setPosition(win.width / 2, rowY(2));
        calibrate->setName("mCalibrateItem");
        rows->addChild(calibrate);
    }

    GameData* data = GameData::getInstance();
    if (SettingItem* offset =
            SettingItem::create(xom_CreateSprite("setting/sz_ic_8.png"), nullptr,
                                localisedTitle("setting_audio_offset"), false, engine::Color3B::WHITE)) {
        offset->setPosition(win.width / 2, rowY(3));
        offset->setName("mOffsetItem");
        rows->addChild(offset);
        if (OffsetStepper* stepper = OffsetStepper::create(data->getAudioOffsetMs())) {
            stepper->setName("mOffsetStepper");
            stepper->setChangedCallback([](int ms) { GameData::getInstance()->setAudioOffsetMs(ms); });
            offset->addToRow(stepper, 0.81f);
        }
    }

    addVolumeRow(rows, {"mEffectsItem", "setting/sz_ic_7.png", "setting_effects", &GameData::setEffectsVolume, true},
                 rowY(4), data->getEffectsVolume());
    addVolumeRow(rows, {"mMusicItem", "setting/sz_ic_6.png", "setting_music", &GameData::setMusicVolume, false},
                 rowY(5), data->getMusicVolume());

    const bool voice = data->getIsVoiceEnable();
    if (SettingItem* sound = SettingItem::create(xom_CreateSprite("setting/sz_ic_1.png"), nullptr,
                                                 localisedTitle("setting_sound"), false, engine::Color3B::WHITE)) {
        sound->setPosition(win.width / 2, rowY(6));
        sound->setName("mSoundItem");
        sound->setTag(voice ? 1 : 0);
        rows->addChild(sound);
        if (Switcher* switcher = Switcher::create(voice ? SWITCHER_STATUS_ON : SWITCHER_STATUS_OFF)) {
            switcher->setName("mSwitcher");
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
    GameData::getInstance()->setIsVoiceEnable(on);
    if (SettingItem* sound = findRow("mSoundItem")) sound->setTag(on ? 1 : 0);
    GameData::getInstance()->playEffect("mp3/btn.mp3");
}

// A slider with its value beside it: the volume is applied while the finger moves and stored when it lifts.
// Letting go of the effects slider plays the click at the new volume.
void SettingLayer::addVolumeRow(engine::Node* rows, const VolumeRow& spec, float y, int volume) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    SettingItem* row = SettingItem::create(xom_CreateSprite(spec.icon), nullptr, localisedTitle(spec.title), false,
                                           engine::Color3B::WHITE);
    if (!row) return;
    row->setPosition(win.width / 2, y);
    row->setName(spec.name);
    rows->addChild(row);
    VolumeSlider* slider = VolumeSlider::create(volume);
    if (!slider) return;
    slider->setName("mSlider");
    MySelfLabelTTF* value = MySelfLabelTTF::create(std::to_string(volume), 30, engine::Size::ZERO,
                                                   engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    value->setName("mValueLabel");
    value->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    row->addToRow(slider, 0.675f);
    row->addToRow(value, 0.925f);
    const auto set = spec.set;
    slider->setChangedCallback([value, set](int v) {
        value->setString(std::to_string(v));
        (GameData::getInstance()->*set)(v, false);
    });
    const bool click = spec.clickOnRelease;
    slider->setReleasedCallback([set, click](int v) {
        (GameData::getInstance()->*set)(v, true);
        if (click) GameData::getInstance()->playEffect("mp3/btn.mp3");
    });
}

SettingItem* SettingLayer::findRow(const std::string& name) const {
    engine::Node* scroll = getChildByName("mScrollView");
    engine::Node* rows = nullptr;
    if (auto* view = dynamic_cast<engine::ScrollView*>(scroll)) rows = view->getContainer();
    return rows ? dynamic_cast<SettingItem*>(rows->getChildByName(name)) : nullptr;
}

void SettingLayer::onCalibrateClick(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    if (getChildByName("mCalibrationLayer")) return;
    CalibrationLayer* calibration = CalibrationLayer::create([this](int offset) {
        GameData::getInstance()->setAudioOffsetMs(offset);
        if (SettingItem* row = findRow("mOffsetItem")) {
            if (auto* stepper = row->getChildByName<OffsetStepper*>("mOffsetStepper"))
                stepper->setValue(GameData::getInstance()->getAudioOffsetMs());
        }
    });
    calibration->setName("mCalibrationLayer");
    addChild(calibration, 1000);
}
