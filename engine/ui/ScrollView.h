// A clipped viewport onto a larger container node that the player drags, with inertia and bounce.
//
// The container's position is the content offset: (0, 0) shows the container's bottom-left corner at
// the view's bottom-left; offsets run from (viewW - contentW, viewH - contentH) up to (0, 0). Touches
// and mouse-wheel scrolls are taken only inside the view rectangle and only while the view and its
// ancestors are visible.
#pragma once

#include <functional>

#include "engine/events/ListenerHandle.h"
#include "engine/scene/Layer.h"

namespace engine {

class EventMouse;
class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public Layer {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };
    /// Answers whether a move by `distance` may scroll; consulted before every drag step.
    using MoveCheck = std::function<bool(Node* view, const Vec2& distance)>;

    /// A view of `viewSize` onto `container` (a new empty node when null); autoreleased.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return m_container; }
    /// The container's size: setting the scroll view's content size sets the container's.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }
    void setMoveCheck(MoveCheck check) { m_moveCheck = std::move(check); }

    void setContentOffset(const Vec2& offset, bool animated = false);
    /// Scrolls to `offset` over `duration` seconds (clamped to the bounds).
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    /// Whether a point in world space lies inside the view rectangle.
    bool isInViewRect(const Vec2& worldPoint) const;

    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    /// A wheel or trackpad scroll over the view moves the content (clamped to its ends, no bounce).
    virtual void onMouseScroll(EventMouse* event);

protected:
    ScrollView() = default;
    /// Called after the container moved (the table view lays its cells out here).
    virtual void onScrolled();
    bool isVisibleOnScreen() const;
    /// Ends a glide, a bounce or an animated offset change where the content stands.
    void stopScrolling();

private:
    void moveContainer(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;
    void deaccelerate(float dt);
    void relocateContainer(bool animated);

    Size m_viewSize;
    Node* m_container = nullptr;  // child, owned by the tree
    Direction m_direction = Direction::BOTH;
    bool m_bounceable = true;
    bool m_touchEnabled = true;
    bool m_dragging = false;
    bool m_touchMoved = false;
    int m_touchId = -1;
    Vec2 m_touchPoint;
    Vec2 m_scrollDistance;
    Vec2 m_velocity;
    ScrollViewDelegate* m_delegate = nullptr;
    MoveCheck m_moveCheck;
    ListenerHandle m_touch;  // while on the stage
    ListenerHandle m_wheel;  // while on the stage
};

}  // namespace engine
