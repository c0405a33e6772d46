/*
 * Turns touches into button events and keeps the shown title, the content size and the press zoom
 * in step with the state flags. While on the stage, a listener feeds the four touch methods;
 * onTouchBegan claims one finger in m_touchId and the other three ignore touches with another id.
 * They update the press flags before sendActions, which comes last because a handler may change or
 * remove the button. The state setters go through needsLayout, which picks the visible title from
 * the flags.
 */
#include "engine/ui/ControlButton.h"

#include <algorithm>

#include "engine/actions/ScaleTo.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Stage.h"

namespace engine {

namespace {
constexpr int kZoomActionTag = 0xC0B7;
}

ControlButton* ControlButton::create() {
    auto* button = autoreleased(new ControlButton());
    button->init();
    return button;
}

ControlButton* ControlButton::create(Node* titleNode) {
    ControlButton* button = create();
    button->setTitleNodeForState(titleNode, State::NORMAL);
    return button;
}

bool ControlButton::init() {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

// The dispatcher forgets a node's listeners when the node is destroyed.
ControlButton::~ControlButton() = default;

void ControlButton::setTitleNodeForState(Node* titleNode, State state) {
    auto it = m_titles.find(state);
    if (it != m_titles.end()) {
        if (it->second.get() == titleNode) return;
        Node* old = it->second.get();
        // The same node may serve several states: it stays a child while any of them keeps it.
        bool shared = std::any_of(m_titles.begin(), m_titles.end(),
                                  [&](const auto& entry) { return entry.first != state && entry.second.get() == old; });
        // The map entry is erased after this call, so its reference keeps the old node alive while
        // it leaves the tree.
        if (!shared && old->getParent() == this) removeChild(old, true);
        m_titles.erase(it);
    }
    if (titleNode) {
        // Stored before the node leaves a former parent, so this reference keeps it alive between
        // the two trees.
        m_titles[state] = titleNode;
        if (titleNode->getParent() != this) {
            if (titleNode->getParent()) titleNode->removeFromParentAndCleanup(false);
            addChild(titleNode);
        }
    }
    needsLayout();
}

Node* ControlButton::getTitleNodeForState(State state) const {
    auto it = m_titles.find(state);
    return it == m_titles.end() ? nullptr : it->second.get();
}

// Disabled beats highlighted, which beats selected: a selected button under a finger reports
// HIGHLIGHTED and returns to SELECTED on release.
ControlButton::State ControlButton::getState() const {
    if (!m_enabled) return State::DISABLED;
    if (m_highlighted) return State::HIGHLIGHTED;
    if (m_selected) return State::SELECTED;
    return State::NORMAL;
}

Node* ControlButton::getCurrentTitleNode() const {
    if (Node* own = getTitleNodeForState(getState())) return own;
    return getTitleNodeForState(State::NORMAL);
}

// Measures in one pass and places in a second, since each position depends on the largest scaled
// size. Without titles the size is zero.
void ControlButton::needsLayout() {
    Size size;
    for (const auto& [state, node] : m_titles) {
        const Size& s = node->getContentSize();
        Size scaled(s.width * node->getScaleX(), s.height * node->getScaleY());
        size.width = std::max(size.width, scaled.width);
        size.height = std::max(size.height, scaled.height);
    }
    setContentSize(size);
    Node* shown = getCurrentTitleNode();
    // Each title's box is centred, whatever its anchor and scale.
    for (const auto& [state, node] : m_titles) {
        const Size& s = node->getContentSize();
        Vec2 anchor = node->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : node->getAnchorPoint();
        // In a button 100 wide, a title 60 wide at scale 1 with anchor x 0 goes to 50 - 0.5 * 60 =
        // 20 and so spans 20 to 80.
        node->setPosition(size.width / 2 - (0.5f - anchor.x) * s.width * node->getScaleX(),
                          size.height / 2 - (0.5f - anchor.y) * s.height * node->getScaleY());
        node->setVisible(false);
    }
    if (shown) shown->setVisible(true);
}

void ControlButton::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) {
        // Drops a held touch: its later moves and its end fail the m_pushed test, so handlers hear
        // nothing more of it.
        m_pushed = false;
        m_touchId = -1;
        m_highlighted = false;
    }
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    needsLayout();
    stopActionByTag(kZoomActionTag);
    if (m_zoomOnTouchDown) {
        // Grows only for a real press, so onTouchBegan must set m_pushed before it highlights; a
        // highlight set from code without a touch aims at 1.0.
        Action* zoom = ScaleTo::create(ZOOM_SECONDS, highlighted && m_enabled && m_pushed ? ZOOM_SCALE : 1.0f);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

void ControlButton::setSelected(bool selected) {
    m_selected = selected;
    needsLayout();
}

void ControlButton::setSwallowTouches(bool swallow) {
    m_swallow = swallow;
    if (auto* listener = static_cast<EventListenerTouchOneByOne*>(m_touch.get())) listener->setSwallowTouches(swallow);
}

void ControlButton::addTargetWithActionForControlEvents(Handler handler, int events) {
    if (handler && events) m_handlers.emplace_back(events, std::move(handler));
}

void ControlButton::sendActions(EventType event) {
    RefPtr<ControlButton> keep(this);  // a handler may remove the button
    auto handlers = m_handlers;        // ... or add and remove handlers
    for (auto& [mask, handler] : handlers) {
        // A mask of TOUCH_DOWN | TOUCH_UP_INSIDE is 1 + 32 = 33: it passes event 32 and skips
        // DRAG_ENTER, 8.
        if (mask & event) handler(this, event);
    }
}

bool ControlButton::hasVisibleChain() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool ControlButton::isTouchInside(const Touch* touch) const {
    if (!getParent()) return false;
    // The bounding box lies in the parent's space, so the point is converted to that space and not
    // to the button's own.
    Vec2 point = getParent()->convertToNodeSpace(touch->getLocation());
    return getBoundingBox().containsPoint(point);
}

void ControlButton::onEnter() {
    Node::onEnter();
    if (m_touch) return;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(m_swallow);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    m_touch = Stage::get()->getEventDispatcher()->addListener(listener, this);
}

void ControlButton::onExit() {
    m_touch.reset();  // a touch it holds is not heard off the stage
    // Left set, this would make onTouchBegan refuse touches after the button returns to the stage.
    // No TOUCH_CANCEL is sent for the dropped press.
    m_pushed = false;
    m_inside = false;
    m_touchId = -1;
    Node::onExit();
}

bool ControlButton::onTouchBegan(Touch* touch) {
    if (m_pushed || !m_enabled || !hasVisibleChain() || !isTouchInside(touch)) return false;
    m_pushed = true;
    m_inside = true;
    m_touchId = touch->getId();
    setHighlighted(true);
    sendActions(TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    if (!m_pushed || touch->getId() != m_touchId) return;
    bool inside = isTouchInside(touch);
    bool was = m_inside;
    m_inside = inside;
    // Crossing the edge sends its own event in place of the plain drag: moves seen in, out, out,
    // in after a press give DRAG_INSIDE, DRAG_EXIT, DRAG_OUTSIDE, DRAG_ENTER.
    if (inside && !was) {
        setHighlighted(true);
        sendActions(DRAG_ENTER);
    } else if (!inside && was) {
        setHighlighted(false);
        sendActions(DRAG_EXIT);
    } else {
        sendActions(inside ? DRAG_INSIDE : DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    if (!m_pushed || touch->getId() != m_touchId) return;
    m_pushed = false;
    m_touchId = -1;
    // Tested afresh at the release point, so a finger lifted outside without a last move gives
    // TOUCH_UP_OUTSIDE with no DRAG_EXIT before it.
    bool inside = isTouchInside(touch);
    m_inside = false;
    setHighlighted(false);
    sendActions(inside ? TOUCH_UP_INSIDE : TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch* touch) {
    if (!m_pushed || touch->getId() != m_touchId) return;
    m_pushed = false;
    m_touchId = -1;
    m_inside = false;
    setHighlighted(false);
    sendActions(TOUCH_CANCEL);
}

}  // namespace engine
