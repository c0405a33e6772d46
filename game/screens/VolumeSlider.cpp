/*
 * Turns touches into a value from 0 to 100 and draws that value. A touch goes through valueAt() to
 * follow(), which stores the value with setValue() and tells the changed callback; lifting or
 * cancelling tells the released one. layout() places the fill and knob from m_value alone, so a
 * language change only has to call it again. valueAt() is its inverse, and both must agree on the
 * track's left edge and on mirroring.
 */
#include "screens/VolumeSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLanguageManager.h"

namespace {
constexpr float kHeight = 64;
constexpr float kGrab = 24;  // how far above and below the slider a press still takes it

bool rightToLeft() {
    return MultiLanguageManager::getInstance()->isRightToLeft();
}
}  // namespace

VolumeSlider* VolumeSlider::create(int value) {
    auto* slider = new VolumeSlider();
    return engine::autoreleased(slider, slider->init() && slider->initWithValue(value));
}

VolumeSlider::~VolumeSlider() {
    // The language observer captures `this`, so it must be gone before the object is.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool VolumeSlider::initWithValue(int value) {
    m_track = xom_CreateSprite("setting/sz_slider_1.png");
    // Without the track there is no width to measure values against, so creation fails here.
    if (!m_track->getTexture()) {
        engine::log("screens/VolumeSlider: no track picture setting/sz_slider_1.png");
        return false;
    }
    m_track->setName("mTrack");
    addChild(m_track);
    m_fill = engine::ProgressTimer::create(xom_CreateSprite("setting/sz_slider_2.png"));
    m_fill->setName("mFill");
    m_fill->setType(engine::ProgressTimer::Type::BAR);
    // The bar changes along x only; its height stays full at every value.
    m_fill->setBarChangeRate(engine::Vec2(1, 0));
    addChild(m_fill, 1);
    m_knob = xom_CreateSprite("setting/sz_slider_3.png");
    m_knob->setName("mKnob");
    addChild(m_knob, 2);

    // The knob reaches past both ends of the track by half its width; the node's box holds it there.
    m_trackWidth = m_track->getContentSize().width;
    const float knob = m_knob->getContentSize().width;
    // With a track 300 wide and a knob 40 wide the box is 340 wide, and the track runs from x = 20
    // to 320 inside it.
    setContentSize(engine::Size(m_trackWidth + knob, std::max(kHeight, m_knob->getContentSize().height)));
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    const engine::Vec2 middle(getContentSize().width / 2, getContentSize().height / 2);
    m_track->setPosition(middle);
    m_fill->setContentSize(m_track->getContentSize());
    m_fill->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_fill->setPosition(middle);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Zero is a valid value, so only a negative one means the press missed. A refused press is
        // left for other listeners.
        if (!isVisible() || valueAt(touch, true) < 0) return false;
        // The knob jumps to the finger at once, so a plain tap sets the value without any drag.
        follow(touch);
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { follow(touch); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        follow(touch);
        if (m_released) m_released(m_value);
    };
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
        // A cancelled touch keeps the last value reached and reports it too, so an owner acting on
        // release does not miss it.
        if (m_released) m_released(m_value);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { layout(); }, "notify_language");

    // Comes last because layout() needs the fill, the knob, the box and m_trackWidth.
    setValue(value);
    return true;
}

void VolumeSlider::setValue(int value) {
    m_value = std::clamp(value, 0, 100);
    layout();
}

void VolumeSlider::layout() {
    const bool mirrored = rightToLeft();
    const float fraction = static_cast<float>(m_value) / 100.0f;
    const float left = (getContentSize().width - m_trackWidth) / 2;
    // The midpoint is the end the fill grows from: the right edge when mirrored, else the left.
    m_fill->setMidpoint(engine::Vec2(mirrored ? 1.0f : 0.0f, 0.5f));
    m_fill->setPercentage(static_cast<float>(m_value));
    // For value 30 on a track of 300 starting at x = 20, the knob stands at 110, or at 230 when
    // mirrored.
    const float x = left + m_trackWidth * (mirrored ? 1.0f - fraction : fraction);
    m_knob->setPosition(x, getContentSize().height / 2);
}

int VolumeSlider::valueAt(engine::Touch* touch, bool mustBeOn) const {
    const engine::Vec2 at = convertToNodeSpace(touch->getLocation());
    const engine::Size& size = getContentSize();
    // Only the first press must be on the slider. Later moves pass false, so a finger that strays
    // off still drags the knob.
    if (mustBeOn && (at.x < 0 || at.x > size.width || at.y < -kGrab || at.y > size.height + kGrab)) return -1;
    const float left = (size.width - m_trackWidth) / 2;
    // Positions beyond the track's ends count as the ends. Mirrored, x = 230 on the track from 20
    // to 320 gives 0.7, turned into 0.3, hence 30.
    float fraction = std::clamp((at.x - left) / m_trackWidth, 0.0f, 1.0f);
    if (rightToLeft()) fraction = 1.0f - fraction;
    return static_cast<int>(std::lround(fraction * 100.0f));
}

void VolumeSlider::follow(engine::Touch* touch) {
    const int value = valueAt(touch, false);
    // Small moves that round to the same value stop here, so the changed callback hears only real
    // changes.
    if (value == m_value) return;
    setValue(value);
    if (m_changed) m_changed(m_value);
}
