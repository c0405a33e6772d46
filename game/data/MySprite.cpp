/*
 * Turns touches on a sprite into clicks. onEnter hooks up a listener and onExit drops it; in
 * between, onTouchBegan claims a touch and starts the press effect, onTouchMoved may give the
 * press up, and onTouchEnded passes a finished tap on to activate. m_restoring is set from the
 * press until its effect is undone and bars a second touch, while m_touchMoved marks a press that
 * no longer counts as a tap.
 */
#include "data/MySprite.h"

#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrameCache.h"

namespace {
const engine::Color3B kPressedGrey(166, 166, 166);
// Length of the shrink and also the delay of a click fired on touch begin, so that callback comes
// about when the shrink is done.
constexpr float kPressSeconds = 0.05f;
constexpr float kRestoreSeconds = 0.01f;
constexpr float kTapDelay = 0.01f;
// A scrolling list moves its rows under the finger: beyond this the touch is a scroll, not a tap.
constexpr float kScrollSlop = 10.0f;
constexpr const char* kActivateKey = "MySprite.activate";
}  // namespace

MySprite* MySprite::create(const char* file, ClickCallback callback, int clickEffect) {
    auto* sprite = new MySprite();
    if (!sprite->initWithFile(file)) {
        // The sprite is not yet autoreleased here, so a failed one has to be deleted by hand.
        delete sprite;
        return nullptr;
    }
    sprite->initWithCallback(std::move(callback));
    sprite->setClickEffect(clickEffect);
    return engine::autoreleased(sprite);
}

MySprite* MySprite::createWithSpriteFrameName(const char* frameName, ClickCallback callback, int clickEffect) {
    auto* sprite = new MySprite();
    if (!sprite->initFrameName(frameName)) {
        delete sprite;
        return nullptr;
    }
    sprite->initWithCallback(std::move(callback));
    sprite->setClickEffect(clickEffect);
    return engine::autoreleased(sprite);
}

MySprite* MySprite::createEmpty(const engine::Size& size, ClickCallback callback, int clickEffect) {
    auto* sprite = new MySprite();
    sprite->init();
    sprite->setContentSize(size);
    // Content size and touch area are separate: without this line the area would keep its default
    // and not follow `size`.
    sprite->m_touchAreaSize = size;
    sprite->initWithCallback(std::move(callback));
    sprite->setClickEffect(clickEffect);
    return engine::autoreleased(sprite);
}

MySprite::~MySprite() = default;

bool MySprite::initWithFile(const char* file) {
    if (!file || !engine::Sprite::initWithFile(file)) return false;
    m_touchAreaSize = getContentSize();
    m_swallowTouches = true;
    return true;
}

bool MySprite::initFrameName(const char* frameName) {
    engine::SpriteFrame* frame =
        frameName ? engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName) : nullptr;
    if (!frame || !initWithSpriteFrame(frame)) return false;
    m_touchAreaSize = getContentSize();
    return true;
}

void MySprite::initWithCallback(ClickCallback callback) {
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_clickCallback = std::move(callback);
    m_selected = false;
    // The field starts out false, so a sprite that never passes through here refuses every touch.
    m_enabled = true;
}

void MySprite::setIsSwallowTouch(bool swallow) {
    m_swallowTouches = swallow;
    // Off the stage there is no listener; the stored flag is then handed to the new one in
    // onEnter.
    if (auto* listener = static_cast<engine::EventListenerTouchOneByOne*>(m_touchListener.get()))
        listener->setSwallowTouches(swallow);
}

void MySprite::setTouchAreaSizeScale(float scaleX, float scaleY) {
    const engine::Size& size = getContentSize();
    // Computed once from the present content size, so a later resize does not change it. A 100 x
    // 50 sprite with factors 1.2 and 2 gets an area of 120 x 100.
    m_touchAreaSize = engine::Size(size.width * scaleX, size.height * scaleY);
}

engine::Rect MySprite::rect() const {
    const engine::Size& size = getContentSize();
    const engine::Vec2& anchor = getAnchorPoint();
    // Uses the unscaled content size, so a press does not change the result. At position (100, 60)
    // with size 40 x 20 and a middle anchor, the origin is (80, 50).
    return engine::Rect(getPositionX() - anchor.x * size.width, getPositionY() - anchor.y * size.height, size.width,
                        size.height);
}

void MySprite::setVisible(bool visible) {
    engine::Sprite::setVisible(visible);
    // Overwrites whatever setEnabled chose: to show a button that refuses taps, call
    // setEnabled(false) after setVisible(true).
    m_enabled = visible;
}

void MySprite::activate(float) {
    // Checked when the click fires, not when it is scheduled, so disabling the button during the
    // delay drops the click.
    if (!m_enabled || !m_clickCallback) return;
    engine::RefPtr<MySprite> keep(this);  // the callback may remove the button
    // Called through a copy, because the callback may call setCallback and so replace the function
    // that is still running.
    ClickCallback callback = m_clickCallback;
    callback(this);
}

void MySprite::onEnter() {
    engine::Sprite::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { onTouchCancelled(); };
    listener->setSwallowTouches(m_swallowTouches);
    m_touchListener = engine::Director::getInstance()->getEventDispatcher()->addListener(listener, this);
}

void MySprite::onExit() {
    stopAllActions();
    // Also drops a delayed click that has not fired yet.
    unscheduleAllCallbacks();
    m_touchListener.reset();
    // Stopping the actions cut the press's undo short: finish it here, or the button would stay shrunk
    // and refuse every touch after it comes back on the stage.
    if (m_restoring && usesScaleEffect()) setScale(m_savedScaleX, m_savedScaleY);
    m_restoring = false;
    engine::Sprite::onExit();
}

// The area is centred on the content, in node space. For content of 100 x 50 and an area of 120 x
// 100 its origin is (-10, -25), so it reaches past the picture on all sides.
bool MySprite::hitTest(const engine::Vec2& nodePoint) const {
    const engine::Size& size = getContentSize();
    engine::Rect area((size.width - m_touchAreaSize.width) / 2, (size.height - m_touchAreaSize.height) / 2,
                      m_touchAreaSize.width, m_touchAreaSize.height);
    return area.containsPoint(nodePoint);
}

// A hidden parent leaves the child's own flag alone, so the chain has to be walked. The sprite's
// own visibility is covered by m_enabled, which setVisible keeps in step.
bool MySprite::isAnyAncestorHidden() const {
    for (engine::Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return true;
    }
    return false;
}

bool MySprite::onTouchBegan(engine::Touch* touch) {
    if (isAnyAncestorHidden() || !m_enabled || !m_clickCallback) return false;
    // onTouchEnded does the counting; setting the count back to 0 allows another click.
    if (m_isOnlyOnceClick && m_callbackActiveTimes > 0) return false;
    // A second finger during a press would otherwise save the shrunken scale as the one to return
    // to.
    if (m_restoring) return false;
    m_touchStart = convertToNodeSpace(touch->getLocation());
    if (!hitTest(m_touchStart)) return false;

    m_touchMoved = false;
    m_restoring = true;
    if (m_touchOnCallback) m_touchOnCallback(touch->getLocation());
    if (usesScaleEffect()) {
        // The scale that restoreOrigin, onTouchCancelled and onExit go back to. A button at 0.8
        // shrinks to 0.76.
        m_savedScaleX = getScaleX();
        m_savedScaleY = getScaleY();
        stopAllActions();
        setScale(1.0f, 1.0f);
        runAction(engine::ScaleTo::create(kPressSeconds, m_savedScaleX * 0.95f, m_savedScaleY * 0.95f));
    } else if (m_clickEffect == kClickEffectGrey) {
        setColor(kPressedGrey);
    }
    if (m_callOnBegin) scheduleOnce([this](float dt) { activate(dt); }, kPressSeconds, kActivateKey);
    return true;
}

void MySprite::onTouchMoved(engine::Touch* touch) {
    // A press once given up stays so, even if the finger comes back.
    if (m_touchMoved) return;
    engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!hitTest(point)) {
        m_touchMoved = true;
        restoreOrigin();
        return;
    }
    if (m_swallowTouches) return;
    // Reached only when touches are not swallowed; otherwise just leaving the area ends the press.
    // Only one axis counts: from y 20 to 31 is 11 and a scroll, to 30 is exactly 10 and still a
    // tap.
    float moved = m_isSwallowVertical ? point.y - m_touchStart.y : point.x - m_touchStart.x;
    if (std::fabs(moved) > kScrollSlop) {
        m_touchMoved = true;
        restoreOrigin();
    }
}

void MySprite::onTouchEnded(engine::Touch* touch) {
    if (m_touchMoved) return;
    // Comes before the checks below, so the effect is undone whether or not a click follows.
    restoreOrigin();
    if (!hitTest(convertToNodeSpace(touch->getLocation())) || m_callOnBegin) return;
    // Counted at the tap, before the callback runs, so a second tap within the delay is already
    // refused for a once-only button.
    ++m_callbackActiveTimes;
    if (m_clickEffect == kClickEffectGrey) {
        // Nothing may use the sprite after this: the callback may remove it, and activate keeps it
        // alive only until it returns.
        activate(0.0f);
    } else {
        scheduleOnce([this](float dt) { activate(dt); }, kTapDelay, kActivateKey);
    }
}

void MySprite::onTouchCancelled() {
    stopAllActions();
    if (usesScaleEffect()) {
        // Set at once rather than by an action, so m_restoring can be cleared right below.
        setScale(m_savedScaleX, m_savedScaleY);
    } else if (m_clickEffect == kClickEffectGrey) {
        setColor(engine::Color3B::WHITE);
    }
    m_touchMoved = true;
    m_restoring = false;
}

// With a scale effect the flag is cleared by the sequence's last action, so new touches are
// refused until the size is back. Code that stops the actions in between must clear the flag
// itself, as onExit and onTouchCancelled do.
void MySprite::restoreOrigin() {
    if (usesScaleEffect()) {
        stopAllActions();
        runAction(engine::Sequence::createWithTwoActions(
            engine::ScaleTo::create(kRestoreSeconds, m_savedScaleX, m_savedScaleY),
            engine::CallFunc::create([this] { m_restoring = false; })));
    } else {
        if (m_clickEffect == kClickEffectGrey) setColor(engine::Color3B::WHITE);
        m_restoring = false;
    }
}
