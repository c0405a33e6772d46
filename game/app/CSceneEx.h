// Base of the game's full-screen scenes: an optional solid background, the back and menu keys turned
// into onkeyBack/onKeyMenu, two optional swallowing touch listeners, and an "active" flag that follows
// the scene's presence on the stage. Listeners exist only while the scene is on the stage.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/ListenerHandle.h"
#include "engine/scene/Scene.h"

namespace engine {
class Event;
class LayerColor;
class Touch;
}  // namespace engine

class CSceneEx : public engine::Scene {
public:
    static void setEnableBgColor(bool enable) { m_isEnableBgColor = enable; }
    static bool isEnableBgColor() { return m_isEnableBgColor; }

    /// Recolours the background layer, or creates it at z-order -2.
    void setSceneBgColor(const engine::Color4B& color);
    void removeBgColor();
    engine::LayerColor* getBgColorLayer() const { return m_bgLayer; }

    virtual void onKeyPressed(engine::EventKeyboard::KeyCode code, engine::Event* event);
    /// Back (6) calls onkeyBack, menu (18) calls onKeyMenu; subclasses override those two instead.
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);
    virtual bool TouchBegin(engine::Touch* touch, engine::Event* event);
    virtual void TouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void TouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool top_touchBegin(engine::Touch* touch, engine::Event* event);
    virtual void top_touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void top_touchEnded(engine::Touch* touch, engine::Event* event);
    virtual void initUI() {}
    virtual std::vector<std::string>& getResources() { return m_resources; }
    /// Ends the engine's main loop (quits the game).
    virtual void end();
    virtual bool getIsActive() const { return m_isActive; }
    virtual void setIsActive(bool active) { m_isActive = active; }
    virtual void onkeyBack() {}
    virtual void onKeyMenu() {}

    void onEnter() override;
    void onExit() override;

    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    void setTopTouchEnabled(bool enabled) { m_topTouchEnabled = enabled; }

protected:
    CSceneEx();
    ~CSceneEx() override;

private:
    static bool m_isEnableBgColor;

    bool m_touchEnabled = false;
    bool m_topTouchEnabled = false;
    bool m_isActive = false;
    std::vector<std::string> m_resources;
    engine::LayerColor* m_bgLayer = nullptr;  // child
    engine::ListenerHandle m_keyListener;
    engine::ListenerHandle m_touchListener;
    engine::ListenerHandle m_topTouchListener;
    engine::Node* m_topTouchNode = nullptr;  // child
};
