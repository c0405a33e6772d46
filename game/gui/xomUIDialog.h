// The toolkit's modal dialog: a full-screen tinted layer that swallows every touch while it is visible,
// with a nine-slice background panel in the middle that pops in with a short scale animation. Game
// dialogs may derive from it. Main thread only.
//
// Ownership: show() adds the dialog under its parent (the scene graph owns it from then on); hide()
// removes it without cleanup, so its actions survive and the same object can be shown again (though
// hide() works only once per object).
#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/events/ListenerHandle.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Action;
class Event;
class Scale9Sprite;
class Touch;
}  // namespace engine

class xomUIDialog : public engine::LayerColor {
public:
    ~xomUIDialog() override;

    /// Initialises the layer with `maskColor`; the panel is the nine-slice picture `image` (an empty
    /// panel for an empty name), centred on the window.
    bool initWithBackground(const std::string& image, const engine::Color4B& maskColor);
    void setBackgroundSize(float width, float height);
    engine::Scale9Sprite* getBackground() const { return m_background; }
    /// Applies at the next show().
    void setBgColor(const engine::Color4B& color) { m_maskColor = color; }

    /// Moves the panel when there is one (the layer stays full-screen), otherwise the layer.
    void setPosition(const engine::Vec2& position) override;
    using engine::LayerColor::setPosition;
    const engine::Vec2& getPosition() const;

    /// Adds the dialog under `parent` (the running scene when null) at its z-order, with the entrance.
    virtual void show(engine::Node* parent);
    /// Plays the exit and removes the dialog; only the first call on an object does anything.
    virtual void hide();
    virtual engine::Action* getShowAct() const { return m_showAction.get(); }
    /// Retains the action; a clone of it replaces the built-in pop-in.
    virtual void setShowAct(engine::Action* action) { m_showAction.reset(action); }
    virtual engine::Action* getHideAct() const { return m_hideAction.get(); }
    /// Retains the action; a clone of it plays on the panel before removal.
    virtual void setHideAct(engine::Action* action) { m_hideAction.reset(action); }
    virtual void onHideActionEnd();

    void onEnter() override;
    void onExit() override;
    /// A visible dialog claims every touch, anywhere.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    bool isHiding() const { return m_hiding; }
    engine::Node* getShownParent() const { return m_parent; }

    static constexpr int DEFAULT_Z_ORDER = 500;

protected:
    xomUIDialog() = default;

    bool m_cleanup = false;
    bool m_animate = true;
    float m_baseScale = 1.0f;
    int m_zOrder = DEFAULT_Z_ORDER;
    float m_overshoot = 0.05f;

private:
    engine::RefPtr<engine::Action> m_showAction;
    engine::RefPtr<engine::Action> m_hideAction;
    bool m_hiding = false;
    engine::Scale9Sprite* m_background = nullptr;
    engine::Node* m_parent = nullptr;
    engine::Color4B m_maskColor{0, 0, 0, 170};
    engine::ListenerHandle m_touch;  // while on the stage
};
