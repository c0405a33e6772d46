/*
 * Scrolls by setting the position of one container node and reporting moves through onScrolled to
 * the delegate. A drag goes from onTouchBegan through onTouchMoved to moveContainer; on release
 * the last step becomes the speed of a glide run by deaccelerate, or relocateContainer brings the
 * content back within its bounds. Animated moves run as an action on the container, with a
 * scheduled callback reporting progress. Glide and animation both write the same position, so
 * stopScrolling must come before a new touch, wheel step or offset takes over. A m_touchId of -1
 * means no finger is followed.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

namespace engine {

namespace {
// A press that moves less than this is a tap, not a drag (design units).
constexpr float kDragThreshold = 7.0f;
// Inertia: the share of the speed kept each frame, and the speed below which scrolling stops.
constexpr float kDeceleration = 0.95f;
constexpr float kStopSpeed = 1.0f;
constexpr float kBounceDuration = 0.15f;
// Lets stopScrolling end the view's own move without stopping other actions on the container.
constexpr int kScrollActionTag = 0x5C011;
const char* const kDecelerateKey = "scrollview.decelerate";
const char* const kAnimatedKey = "scrollview.animated";
// How far one notch of a mouse wheel scrolls (a trackpad sends fractions of a notch).
constexpr float kWheelStep = 100.0f;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    view->initWithViewSize(viewSize, container);
    return autoreleased(view);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    Layer::init();
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ZERO);
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    // Names the Node version because this class's setContentSize resizes the container instead of
    // the view.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) return;
    if (m_container) Node::removeChild(m_container, true);
    m_container = container;
    // With its anchor at the bottom-left corner and no offset, the container's position can serve
    // directly as the content offset.
    m_container->setIgnoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Vec2::ZERO);
    Node::addChild(m_container, 0, m_container->getTag());
    m_container->setPosition(Vec2::ZERO);
}

void ScrollView::setContentSize(const Size& size) {
    if (m_container) m_container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (m_container && child != m_container) {
        m_container->addChild(child, localZOrder, tag);
    } else {
        Node::addChild(child, localZOrder, tag);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (m_container && child != m_container) {
        m_container->addChild(child, localZOrder, name);
    } else {
        Node::addChild(child, localZOrder, name);
    }
}

// A view 300 wide over content 800 wide gives 300 - 800 = -500, or -100 with the container scaled
// to 0.5. Content 200 wide would give +100; the cap at 0 leaves it no room to scroll and keeps the
// lower bound from passing the upper.
Vec2 ScrollView::minContainerOffset() const {
    Size content = getContentSize();
    float sx = m_container ? m_container->getScaleX() : 1, sy = m_container ? m_container->getScaleY() : 1;
    return Vec2(std::min(0.0f, m_viewSize.width - content.width * sx),
                std::min(0.0f, m_viewSize.height - content.height * sy));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(clampf(offset.x, lo.x, hi.x), clampf(offset.y, lo.y, hi.y));
}

Vec2 ScrollView::getContentOffset() const {
    return m_container ? m_container->getPosition() : Vec2();
}

void ScrollView::moveContainer(const Vec2& offset) {
    if (!m_container) return;
    m_container->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled() {
    // The delegate is held by a plain pointer and not owned, so it must be unset before it is
    // destroyed.
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::stopScrolling() {
    unschedule(kDecelerateKey);
    unschedule(kAnimatedKey);
    if (m_container) m_container->stopActionByTag(kScrollActionTag);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopScrolling();
    // A bounceable view takes the offset as given, even past an end. Otherwise, with a lower bound
    // of -500, a request for -600 lands on -500.
    moveContainer(m_bounceable ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!m_container) return;
    stopScrolling();
    Vec2 target = m_bounceable ? offset : clampOffset(offset);
    auto* move = MoveTo::create(duration, target);
    auto* done = CallFunc::create([this] {
        // The action moves the container without moveContainer, so the arrival is reported here,
        // after the per-frame callback is removed.
        unschedule(kAnimatedKey);
        onScrolled();
    });
    auto* sequence = Sequence::create({EaseOut::create(move, 2.0f), done});
    sequence->setTag(kScrollActionTag);
    m_container->runAction(sequence);
    // The cells of a table follow the container while it glides.
    schedule([this](float) { onScrolled(); }, kAnimatedKey);
}

bool ScrollView::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool ScrollView::isInViewRect(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(local);
}

void ScrollView::onEnter() {
    Layer::onEnter();
    if (m_touch) return;
    auto* listener = EventListenerTouchOneByOne::create();
    // Swallowing is off so that following a drag does not keep the touch from other listeners.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    m_touch = Stage::get()->getEventDispatcher()->addListener(listener, this);
    auto* wheel = EventListenerMouse::create();
    wheel->onMouseScroll = [this](EventMouse* event) { onMouseScroll(event); };
    m_wheel = Stage::get()->getEventDispatcher()->addListener(wheel, this);
}

void ScrollView::onExit() {
    m_touch.reset();
    m_wheel.reset();
    m_dragging = false;
    m_touchId = -1;
    stopScrolling();
    Layer::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!m_touchEnabled || m_touchId != -1 || !isVisibleOnScreen()) return false;
    if (!isInViewRect(touch->getLocation())) return false;
    // A finger catches moving content where it stands. If that is past an end, the release springs
    // it back even without a drag.
    stopScrolling();
    m_touchId = touch->getId();
    m_touchPoint = touch->getLocation();
    m_touchMoved = false;
    m_dragging = true;
    m_scrollDistance = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getId() != m_touchId || !m_dragging) return;
    Vec2 point = touch->getLocation();
    Vec2 delta = point - m_touchPoint;
    // m_touchPoint stays at the press until the threshold is reached, so small moves add up: 4
    // units and 4 more make 8 and start the drag. The length is taken before the direction is
    // applied, so sideways movement counts in a vertical view too.
    if (!m_touchMoved && delta.length() < kDragThreshold) return;
    if (!m_touchMoved) delta = Vec2();  // the threshold itself is not scrolled
    m_touchMoved = true;
    m_touchPoint = point;
    switch (m_direction) {
        case Direction::VERTICAL:
            delta.x = 0;
            break;
        case Direction::HORIZONTAL:
            delta.y = 0;
            break;
        case Direction::NONE:
            delta = Vec2();
            break;
        case Direction::BOTH:
            break;
    }
    // m_touchPoint has already advanced, so a refused distance is dropped and not made up by the
    // next step.
    if (m_moveCheck && !m_moveCheck(this, delta)) return;
    Vec2 offset = getContentOffset();
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Past an end the content follows the finger at half speed, so the edge is felt.
    if (m_bounceable) {
        // Judged by the offset before this step, each axis alone: at -510 with a bound of -500, a
        // step of -10 moves 5, while the step that first crosses the end runs in full.
        if (offset.x > hi.x || offset.x < lo.x) delta.x *= 0.5f;
        if (offset.y > hi.y || offset.y < lo.y) delta.y *= 0.5f;
    }
    Vec2 next = offset + delta;
    if (!m_bounceable) next = clampOffset(next);
    // Taken after halving and clamping, so a view held at its end without bounce records zero and
    // does not glide on release.
    m_scrollDistance = next - offset;
    moveContainer(next);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() != m_touchId) return;
    m_touchId = -1;
    m_dragging = false;
    if (m_touchMoved && m_scrollDistance.length() > kStopSpeed) {
        m_velocity = m_scrollDistance;
        schedule([this](float dt) { deaccelerate(dt); }, kDecelerateKey);
    } else {
        relocateContainer(true);
    }
}

void ScrollView::onMouseScroll(EventMouse* event) {
    // A finger holding the content keeps it; a hidden list or one under another's pointer is not scrolled.
    if (!m_touchEnabled || m_dragging || !isVisibleOnScreen() || !isInViewRect(event->getLocation())) return;
    // The view under the pointer takes the scroll even at an end, so the list behind it never moves.
    event->stopPropagation();
    // Counted in notches until kWheelStep is applied: a getScrollY of 0.5 in a vertical view
    // shifts the offset by -50, before clamping.
    Vec2 delta;
    switch (m_direction) {
        case Direction::VERTICAL:
            delta.y = -event->getScrollY();
            break;
        case Direction::HORIZONTAL:
            // A plain wheel only turns up and down: down moves along to the right.
            delta.x = event->getScrollX() != 0 ? -event->getScrollX() : event->getScrollY();
            break;
        case Direction::BOTH:
            delta = Vec2(-event->getScrollX(), -event->getScrollY());
            break;
        case Direction::NONE:
            return;
    }
    Vec2 offset = getContentOffset();
    Vec2 next = clampOffset(offset + delta * kWheelStep);
    // Returns before stopScrolling, so a wheel turn that moves nothing does not cut short a
    // running glide.
    if (next == offset) return;
    stopScrolling();
    moveContainer(next);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getId() != m_touchId) return;
    m_touchId = -1;
    m_dragging = false;
    relocateContainer(true);
}

void ScrollView::deaccelerate(float dt) {
    // The velocity is a distance per 1/60 s frame; scale it by the real frame time so a fling glides
    // the same way whatever the frame rate.
    float frames = dt > 0 ? dt * 60.0f : 1.0f;
    // At 30 frames a second dt * 60 is 2, so one call moves twice the velocity and keeps 0.95
    // squared, about 0.90, of it.
    Vec2 offset = getContentOffset() + m_velocity * frames;
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    bool outside = offset.x < lo.x || offset.x > hi.x || offset.y < lo.y || offset.y > hi.y;
    if (!m_bounceable) {
        Vec2 clamped = clampOffset(offset);
        // Without bounce, meeting an end on either axis zeroes the whole velocity, which ends the
        // glide in this same call.
        if (clamped != offset) m_velocity = Vec2();
        offset = clamped;
    }
    moveContainer(offset);
    // Beyond an end the glide brakes hard, then springs back.
    m_velocity *= std::pow(outside ? 0.5f : kDeceleration, frames);
    // A speed of 12 takes 49 frames to fall to this limit within the bounds, but four past an end:
    // 6, 3, 1.5, 0.75.
    if (m_velocity.length() <= kStopSpeed) {
        unschedule(kDecelerateKey);
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 offset = getContentOffset();
    Vec2 clamped = clampOffset(offset);
    if (clamped == offset) return;
    if (animated) {
        setContentOffsetInDuration(clamped, kBounceDuration);
    } else {
        moveContainer(clamped);
    }
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    bool clipped = renderer && renderer->beginClip(false, 1.0f);
    if (clipped) {
        // Fills the view rectangle into the clip mask, using the world transform so the mask
        // follows the view's position and scale.
        renderer->drawSolidRect(world, Rect(0, 0, m_viewSize.width, m_viewSize.height), Color4B::WHITE, false);
        renderer->endClipMask();
    }
    // Gets the parent's transform, not world, which already includes this node's own and would
    // apply it twice.
    Node::visit(renderer, parentTransform);
    if (clipped) renderer->endClip();
}

}  // namespace engine
