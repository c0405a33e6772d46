// A push button control: one title node per state (normal, highlighted, disabled, selected; a state
// without its own node shows the normal one), press feedback, hit testing and touch events.
//
// A touch that begins inside an enabled button whose chain of ancestors is visible is claimed and
// swallowed; the button is highlighted (and zoomed, when zoom on touch down is on) while the finger
// stays inside. Handlers hear the touch-down, drag, up-inside, up-outside and cancel events they asked
// for. The control's content size is the largest of its title nodes, which are centred in it; the
// anchor is the middle. Factories return autoreleased controls. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/ListenerHandle.h"
#include "engine/scene/Node.h"

namespace engine {

class Touch;

class ControlButton : public Node {
public:
    enum class State { NORMAL, HIGHLIGHTED, DISABLED, SELECTED };
    /// Bit flags: a handler names the events it wants with a mask of these.
    enum EventType : int {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
    };
    using Handler = std::function<void(Ref* sender, EventType event)>;

    /// Scale of a pressed button while zoom on touch down is on.
    static constexpr float ZOOM_SCALE = 1.1f;
    static constexpr float ZOOM_SECONDS = 0.05f;

    /// A button with no title (autoreleased).
    static ControlButton* create();
    /// A button showing `titleNode` in every state (autoreleased).
    static ControlButton* create(Node* titleNode);
    bool init() override;
    ~ControlButton() override;

    /// Replaces the title node of `state` (nullptr removes it); the node becomes a child of the button.
    void setTitleNodeForState(Node* titleNode, State state);
    /// The state's own title node, or nullptr.
    Node* getTitleNodeForState(State state) const;
    /// The title node shown now.
    Node* getCurrentTitleNode() const;
    State getState() const;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    void setSwallowTouches(bool swallow);
    bool isPushed() const { return m_pushed; }

    /// Adds `handler` for the events in `events` (an OR of EventType); handlers run in order of addition.
    void addTargetWithActionForControlEvents(Handler handler, int events);
    void removeAllHandlers() { m_handlers.clear(); }

    /// Whether the world-space point lies inside the button's (possibly zoomed) box.
    bool isTouchInside(const Touch* touch) const;

    void onEnter() override;
    void onExit() override;

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

protected:
    ControlButton() = default;

private:
    void sendActions(EventType event);
    void needsLayout();
    bool hasVisibleChain() const;

    std::map<State, RefPtr<Node>> m_titles;
    std::vector<std::pair<int, Handler>> m_handlers;
    ListenerHandle m_touch;  // while on the stage
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_pushed = false;  // a touch that began on the button is down
    bool m_inside = false;  // that touch is inside now
    bool m_zoomOnTouchDown = true;
    bool m_swallow = true;
    int m_touchId = -1;
};

}  // namespace engine
