/*
 * Turns a sprite into a touchable control that can zoom, swap its picture, play a sound and run
 * callbacks. The factories differ in what they show and whether a press zooms, and all build on
 * make(). Touches arrive through one of two listener kinds, are converted to node space and end in
 * the same three steps: pressAt(), moveTo() and releaseAt(). Those steps share the flags for
 * "still inside", "moved too far" and "down picture shown", which pressAt() resets, so a press
 * must come first for a release to count as a tap.
 */
#include "gui/xomUISpriteEx.h"

#include "engine/actions/Action.h"
#include "engine/actions/ScaleTo.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "gui/xomRunInstant.h"
#include "gui/xomUiHelper.h"

using engine::Director;
using engine::Vec2;

namespace {
// Marks the zoom action so that a new zoom stops only the previous one and leaves the sprite's
// other actions running.
constexpr int kZoomTag = 0x5E1;
constexpr float kZoomSeconds = 0.1f;
}  // namespace

// Without a frame the sprite starts empty, but the name is still stored, and releaseAt() looks it
// up again after a down picture was shown.
xomUISpriteEx* xomUISpriteEx::make(engine::SpriteFrame* frame, const std::string& normalName, bool zoom) {
    auto* sprite = engine::autoreleased(new xomUISpriteEx());
    if (frame) {
        sprite->initWithSpriteFrame(frame);
    } else {
        sprite->init();
    }
    sprite->m_normalFrame = normalName;
    sprite->m_zoomOnTouch = zoom;
    return sprite;
}

xomUISpriteEx* xomUISpriteEx::create() {
    return make(nullptr, "", false);
}

xomUISpriteEx* xomUISpriteEx::create(const std::string& frameName) {
    return make(xom_GetSpriteFrame(frameName), frameName, true);
}

xomUISpriteEx* xomUISpriteEx::create(const std::string& frameName, engine::Node* node) {
    xomUISpriteEx* sprite = create(frameName);
    if (node) {
        xom_ToNodeCenter(node, sprite);
        sprite->addChild(node);
    }
    return sprite;
}

// The picture swap is the press feedback here, so zooming is off.
xomUISpriteEx* xomUISpriteEx::create(const std::string& normalName, const std::string& downName) {
    xomUISpriteEx* sprite = make(xom_GetSpriteFrame(normalName), normalName, false);
    sprite->m_downFrame = downName;
    return sprite;
}

xomUISpriteEx* xomUISpriteEx::createWithString(const std::string& text) {
    xomUISpriteEx* sprite = make(nullptr, "", true);
    sprite->m_label = xom_CreateLabel(text);
    sprite->addChild(sprite->m_label);
    sprite->sizeToLabel();
    return sprite;
}

xomUISpriteEx* xomUISpriteEx::createWitNode(engine::Node* node) {
    xomUISpriteEx* sprite = make(nullptr, "", true);
    if (node) {
        sprite->setContentSize(node->getContentSize());
        xom_ToNodeCenter(node, sprite);
        sprite->addChild(node);
    }
    return sprite;
}

xomUISpriteEx* xomUISpriteEx::createWithSpriteFrameName(const std::string& name) {
    return make(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name), name, false);
}

xomUISpriteEx* xomUISpriteEx::createWithSpriteFrame(engine::SpriteFrame* frame) {
    return make(frame, "", false);
}

xomUISpriteEx::~xomUISpriteEx() = default;

void xomUISpriteEx::sizeToLabel() {
    if (!m_label) return;
    // A sprite with a named picture keeps its own size; only a bare text sprite grows or shrinks
    // with its label.
    if (m_normalFrame.empty()) setContentSize(m_label->getContentSize());
    xom_ToNodeCenter(m_label, this);
}

void xomUISpriteEx::setString(const std::string& text) {
    if (!m_label) return;
    m_label->setString(text);
    sizeToLabel();
}

void xomUISpriteEx::setNormalSpriteFrame(const std::string& name) {
    m_normalFrame = name;
    if (engine::SpriteFrame* frame = xom_GetSpriteFrame(name)) setSpriteFrame(frame);
    // The new picture may differ in size, so the label is centred again.
    if (m_label) xom_ToNodeCenter(m_label, this);
}

void xomUISpriteEx::setDownSpriteFrame(const std::string& name) {
    m_downFrame = name;
}

void xomUISpriteEx::setScale(float scale) {
    engine::Sprite::setScale(scale);
    // The press zoom starts from this value and returns to it, so a scale set by the caller
    // survives a press.
    m_restingScale = scale;
}

void xomUISpriteEx::setTouchEnable(bool enabled) {
    if (enabled == m_listenerRegistered) return;
    m_touch.reset();
    // Records what the caller wants, not whether a listener exists: off the stage nothing is
    // registered yet, and onEnter() does it later.
    m_listenerRegistered = enabled;
    if (enabled && isRunning()) regTouchEvent();
}

void xomUISpriteEx::regTouchEvent() {
    // The old listener goes first, so registering again never leaves two. A touch mode other than
    // 0 or 1 ends with none.
    m_touch.reset();
    engine::EventListener* touches = nullptr;
    if (m_touchMode == 0) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(m_swallow);
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return TouchBegin(t, e); };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { TouchMoved(t, e); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { TouchEnded(t, e); };
        listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { TouchCancelled(t, e); };
        touches = listener;
    } else if (m_touchMode == 1) {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            TouchesBegan(t, e);
        };
        listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            TouchesMoved(t, e);
        };
        listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            TouchesEnded(t, e);
        };
        touches = listener;
    }
    if (touches) m_touch = Director::getInstance()->getEventDispatcher()->addListener(touches, this);
}

void xomUISpriteEx::setEnableGray(bool grey, bool option) {
    m_grey = grey;
    m_greyOption = option;
    if (grey) setShaderKind(engine::ShaderKind::Grey);
}

bool xomUISpriteEx::parentVisible(engine::Node* node) {
    return node && node->getParent() && node->getParent()->isVisible();
}

bool xomUISpriteEx::isVisibleInScene() const {
    for (const engine::Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

engine::Rect xomUISpriteEx::getTouchRect() const {
    const engine::Size& size = getContentSize();
    const engine::Rect& m = m_touchMargins;
    // The margins are left, bottom, right and top, stored in a rectangle's four fields. A 100 x 40
    // sprite with margins 10, 5, 20, 15 gets a rectangle from (-10, -5), 130 wide and 60 high.
    return engine::Rect(-m.origin.x, -m.origin.y, size.width + m.origin.x + m.size.width,
                        size.height + m.origin.y + m.size.height);
}

void xomUISpriteEx::onEnter() {
    engine::Sprite::onEnter();
    if (m_listenerRegistered) regTouchEvent();
}

void xomUISpriteEx::onExit() {
    // Leaving the stage drops the listener but keeps the wanted state, so onEnter() can restore
    // it.
    m_touch.reset();
    engine::Sprite::onExit();
}

// -- the press ----------------------------------------------------------------------------------------------

bool xomUISpriteEx::pressAt(const Vec2& point) {
    if (!isVisible() || !m_touchEnabled) return false;
    m_moved = false;
    m_downShown = false;
    m_inside = getTouchRect().containsPoint(point);
    if (!m_inside) return false;
    if (m_zoomOnTouch) {
        stopActionByTag(kZoomTag);
        // The target is counted from the resting scale, not the current one, so quick repeated
        // presses do not add up: at rest 0.8 with a delta of 0.1, each press aims for 0.9.
        engine::Action* zoom = engine::ScaleTo::create(kZoomSeconds, m_restingScale + m_zoomDelta);
        zoom->setTag(kZoomTag);
        runAction(zoom);
    }
    if (!m_downFrame.empty()) {
        if (engine::SpriteFrame* frame = xom_GetSpriteFrame(m_downFrame)) setSpriteFrame(frame);
        m_downShown = true;
    }
    xom_RunInstant(m_beginCallback.get(), m_sender);
    return true;
}

void xomUISpriteEx::moveTo(const Vec2& point, const Vec2& previous) {
    if (!isVisible() || !m_touchEnabled) return;
    // The distance is that between two successive events, not from where the press began. Once
    // set, the flag holds until the next press.
    if (point.distance(previous) > static_cast<float>(m_moveTolerance)) m_moved = true;
    // Only a finger still inside is tested again, so sliding out and back does not revive the tap.
    if (m_inside) m_inside = getTouchRect().containsPoint(point);
}

// The idle look comes back for any release while the sprite is visible and enabled; `tap` only
// decides whether the sound and the end callback may follow.
void xomUISpriteEx::releaseAt(const Vec2& point, bool tap) {
    if (!isVisible() || !m_touchEnabled) return;
    engine::RefPtr<xomUISpriteEx> keep(this);  // the end callback may remove the sprite
    if (m_zoomOnTouch) {
        stopActionByTag(kZoomTag);
        engine::Action* zoom = engine::ScaleTo::create(kZoomSeconds, m_restingScale);
        zoom->setTag(kZoomTag);
        runAction(zoom);
    }
    if (!m_normalFrame.empty() && m_downShown) {
        if (engine::SpriteFrame* frame = xom_GetSpriteFrame(m_normalFrame)) setSpriteFrame(frame);
    }
    m_downShown = false;
    if (tap && m_inside && !m_moved && getTouchRect().containsPoint(point)) {
        if (m_playSound) {
            // The sprite's own sound wins over m_touchMusic; when both are empty the tap is
            // silent.
            const std::string& sound = !m_ownSound.empty() ? m_ownSound : m_touchMusic;
            if (!sound.empty()) xom_PlayEffect(sound, false);
        }
        xom_RunInstant(m_endCallback.get(), m_sender);
    }
    // This write comes after the callback, so it too relies on `keep` holding the sprite alive.
    m_inside = false;
}

bool xomUISpriteEx::TouchBegin(engine::Touch* touch, engine::Event*) {
    // One hidden ancestor is enough to refuse the touch, since the sprite's own flag says nothing
    // about the nodes above it.
    if (!m_touchEnabled || !isVisibleInScene()) return false;
    return pressAt(convertToNodeSpace(touch->getLocation()));
}

void xomUISpriteEx::TouchMoved(engine::Touch* touch, engine::Event*) {
    moveTo(convertToNodeSpace(touch->getLocation()), convertToNodeSpace(touch->getPreviousLocation()));
}

void xomUISpriteEx::TouchEnded(engine::Touch* touch, engine::Event*) {
    releaseAt(convertToNodeSpace(touch->getLocation()), true);
}

void xomUISpriteEx::TouchCancelled(engine::Touch* touch, engine::Event*) {
    // A cancelled touch restores the look but never counts as a tap.
    releaseAt(convertToNodeSpace(touch->getLocation()), false);
}

void xomUISpriteEx::TouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !m_touchEnabled || !parentVisible(this)) return;
    // Only the first touch of the group is followed. The result is not needed, because a miss
    // leaves m_inside false and the later release then runs no callback.
    pressAt(convertToNodeSpace(touches[0]->getLocation()));
}

void xomUISpriteEx::TouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !parentVisible(this)) return;
    moveTo(convertToNodeSpace(touches[0]->getLocation()), convertToNodeSpace(touches[0]->getPreviousLocation()));
}

void xomUISpriteEx::TouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !parentVisible(this)) return;
    releaseAt(convertToNodeSpace(touches[0]->getLocation()), true);
}
