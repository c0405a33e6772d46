/*
 * Measures the player's audio offset by letting them tap along with a steady click. update()
 * advances one clock, m_time, which both decides when a click is due and stamps the taps, so the
 * two can be compared directly. tap() feeds the calibration until it holds kTaps taps; finish()
 * then shows the median, hands it to the callback and ends clicks and taps. After that update()
 * runs on only to take the page away once the result has been up for a while.
 */
#include "screens/CalibrationLayer.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"
#include "platform/CPlatformDelegate.h"
#include "screens/OffsetStepper.h"

namespace {
constexpr const char* kClick = "mp3/btn.mp3";
constexpr double kShowResultSeconds = 1.5;
const engine::Color3B kPaleCyan(165, 233, 255);
const engine::Color3B kGold(255, 211, 77);

std::string counterText(int taps) {
    char text[32];
    // Two ints take at most 11 characters each, so with the separator and the end mark 26 are
    // needed and 32 suffice. Three taps of sixteen read "3 / 16".
    std::snprintf(text, sizeof text, "%d / %d", taps, Calibration::kTaps);
    return text;
}
}  // namespace

CalibrationLayer* CalibrationLayer::create(DoneCallback done) {
    auto* layer = new CalibrationLayer(std::move(done));
    return engine::autoreleased(layer, layer->init() && layer->initView());
}

bool CalibrationLayer::initView() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A page of its own: the settings' rows beneath would show through the texts.
    GameData::getInstance()->addBg(this, true);
    engine::Scale9Sprite* mask = create_9scale_mask(this);
    mask->setOpacity(120);
    auto* taps = engine::EventListenerTouchOneByOne::create();
    // Swallowed so that a tap does not also press something in the settings beneath.
    taps->setSwallowTouches(true);
    taps->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        tap();
        return true;
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(taps, mask);

    if (MySprite* close = xom_CreateMySprite(
            "setting/sz_bt_1.png", [this](engine::Ref* sender) { onCloseCallback(sender); }, kClickEffectNone)) {
        close->setAnchorPoint(engine::Vec2(1, 1));
        // The anchor is the button's top right corner, which sits 25 units in from both edges, or
        // 95 below the top on an iPhone X.
        const float drop = CPlatformDelegate::getInstance()->isDeviceIPhoneX() ? 70.0f : 0.0f;
        close->setPosition(win.width - 25, win.height - 25 - drop);
        close->setName("mCloseBtn");
        addChild(close, 100);
    }

    MultiLangLabelTTF* title = MultiLangLabelTTF::create("setting_audio_offset", 56, kPaleCyan);
    title->setName("mTitleLabel");
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    title->setFitWidth(win.width - 80);
    title->setPosition(win.width / 2, win.height * 0.72f);
    addChild(title, 1);

    MultiLangLabelTTF* hint = MultiLangLabelTTF::create("calibrate_hint", 36, engine::Size(win.width - 120, 0),
                                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    hint->setName("mHintLabel");
    hint->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    hint->setPosition(win.width / 2, win.height * 0.63f);
    addChild(hint, 1);

    engine::Sprite* ring = xom_CreateSprite("setting/sz_tap.png");
    // tap() finds the ring by this name; changing it here alone would silently lose the pulse.
    ring->setName("mTapRing");
    ring->setPosition(win.width / 2, win.height * 0.45f);
    addChild(ring, 1);
    m_counter = MySelfLabelTTF::create(counterText(0), 52, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                       engine::TextVAlignment::CENTER);
    m_counter->setName("mCounterLabel");
    m_counter->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_counter->setPosition(ring->getPosition());
    addChild(m_counter, 2);

    m_result = MySelfLabelTTF::create("", 48, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                      engine::TextVAlignment::CENTER);
    m_result->setName("mResultLabel");
    m_result->setColor(kGold);
    m_result->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_result->setPosition(win.width / 2, win.height * 0.29f);
    addChild(m_result, 1);

    // The back key (a desktop's Escape) closes this page only, not the settings beneath.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        using Key = engine::EventKeyboard::KeyCode;
        if (code != Key::KEY_BACK && code != Key::KEY_ESCAPE) return;
        event->stopPropagation();
        onCloseCallback(nullptr);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void CalibrationLayer::onEnter() {
    engine::Layer::onEnter();
    // Loaded ahead so that reading the file does not hold up the first click and distort the taps
    // on it.
    engine::AudioEngine::getInstance()->preloadEffect(kClick);
    scheduleUpdate();
}

void CalibrationLayer::update(float dt) {
    m_time += dt;
    // A click is played in the first frame that reaches its beat; the taps measure that lateness along with
    // the sound's own way to the ears, as a run's clock meets its music.
    while (!m_finished && m_time + 1e-9 >= Calibration::kFirstBeat + m_nextClick * Calibration::kPeriod) {
        // Beats are computed from the click's index rather than summed up, so they do not drift:
        // at 0.6 s a beat, index 10 is due 6 s after the first click. The 1e-9 accepts a clock
        // that rounding left just short of the beat, and a long frame catches up on every beat it
        // passed.
        engine::AudioEngine::getInstance()->playEffect(kClick);
        ++m_nextClick;
    }
    if (m_finished && m_time >= m_finishedAt + kShowResultSeconds) {
        // The removal may destroy the layer, so nothing may follow it.
        unscheduleUpdate();
        removeFromParent();
    }
}

void CalibrationLayer::tap() {
    // A tap carries the clock of the latest frame, not the moment of the touch. One that the
    // calibration refuses changes neither the counter nor the ring.
    if (m_finished || !m_calibration.addTap(m_time)) return;
    m_counter->setString(counterText(m_calibration.tapCount()));
    if (engine::Node* ring = getChildByName("mTapRing")) {
        // A tap during the 0.18 s pulse starts it over from the ring's natural size.
        ring->stopAllActions();
        ring->setScale(1);
        ring->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.06f, 1.08f), engine::ScaleTo::create(0.12f, 1)));
    }
    if (m_calibration.tapCount() >= Calibration::kTaps) finish();
}

void CalibrationLayer::finish() {
    // Set first: from here tap() returns early and update() plays no more clicks, so the offset is
    // handed over at most once.
    m_finished = true;
    m_finishedAt = m_time;
    const int offset = m_calibration.medianOffsetMs();
    m_result->setString(OffsetStepper::describe(offset));
    MultiLangLabelTTF* saved = MultiLangLabelTTF::create("calibrate_saved", 36, engine::Color3B::WHITE);
    saved->setName("mSavedLabel");
    saved->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    saved->setPosition(m_result->getPositionX(), m_result->getPositionY() - 60);
    addChild(saved, 1);
    // Leaving before the last tap never gets here, so no offset is handed on; closing while the
    // result is shown does not take it back.
    if (m_done) m_done(offset);
}

void CalibrationLayer::onCloseCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    removeFromParent();
}
