// The toolkit's tappable sprite: handles its own touches, grows while pressed, can swap to a "down" frame,
// plays the class-wide click sound and runs a begin and an end callback. It can carry a text label instead
// of a picture, and can be drawn in grey. Factories answer autoreleased sprites; main thread only.
//
// A tap counts when the touch begins inside the touch area (the content plus the touch margins), no single
// move step is longer than the move tolerance, and it ends inside the area.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/events/ListenerHandle.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ActionInstant;
class Event;
class Label;
class SpriteFrame;
class Touch;
}  // namespace engine

class xomUISpriteEx : public engine::Sprite {
public:
    static xomUISpriteEx* create();
    /// The frame (cached, else the picture) `frameName`; zooms on touch.
    static xomUISpriteEx* create(const std::string& frameName);
    /// As above, with `node` centred on the sprite as its child.
    static xomUISpriteEx* create(const std::string& frameName, engine::Node* node);
    /// Shows `downName` while pressed; no zoom.
    static xomUISpriteEx* create(const std::string& normalName, const std::string& downName);
    /// An empty sprite carrying a centred label of `text`, sized to it; zooms on touch.
    static xomUISpriteEx* createWithString(const std::string& text);
    /// An empty sprite of the node's size with the node centred on it; zooms on touch.
    static xomUISpriteEx* createWitNode(engine::Node* node);
    static xomUISpriteEx* createWithSpriteFrameName(const std::string& name);
    static xomUISpriteEx* createWithSpriteFrame(engine::SpriteFrame* frame);

    ~xomUISpriteEx() override;

    void setString(const std::string& text);
    engine::Label* getStringLabel() const { return m_label; }
    void setNormalSpriteFrame(const std::string& name);
    void setDownSpriteFrame(const std::string& name);
    const std::string& getNormalSpriteFrame() const { return m_normalFrame; }
    const std::string& getDownSpriteFrame() const { return m_downFrame; }

    /// Also the scale the sprite rests at between presses.
    void setScale(float scale) override;
    using engine::Sprite::setScale;
    float getRestingScale() const { return m_restingScale; }

    static void setTouchMusic(const std::string& sound) { m_touchMusic = sound; }
    static const std::string& getTouchMusic() { return m_touchMusic; }
    void moveM_AllowTouchMoveDis(int distance) { m_moveTolerance = distance; }
    /// Registers or removes the touch listener; a disabled sprite stays disabled when it re-enters the stage.
    void setTouchEnable(bool enabled);
    bool isTouchEnable() const { return m_listenerRegistered; }
    void regTouchEvent();
    /// Grey true draws the sprite with the grey shader; false leaves the look as it is.
    void setEnableGray(bool grey, bool option);
    bool isGray() const { return m_grey; }
    static bool parentVisible(engine::Node* node);
    bool isVisibleInScene() const;

    /// Extra touch area: left, bottom, right and top in the origin and size fields.
    void setTouchMargins(const engine::Rect& margins) { m_touchMargins = margins; }
    const engine::Rect& getTouchMargins() const { return m_touchMargins; }
    /// The touch area in node space.
    engine::Rect getTouchRect() const;
    void setZoomOnTouch(bool zoom) { m_zoomOnTouch = zoom; }
    bool isZoomOnTouch() const { return m_zoomOnTouch; }
    void setZoomDelta(float delta) { m_zoomDelta = delta; }
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    void setTouchMode(int mode) { m_touchMode = mode; }

    virtual engine::ActionInstant* getBeginTouchCallback() const { return m_beginCallback.get(); }
    virtual void setBeginTouchCallback(engine::ActionInstant* action) { m_beginCallback.reset(action); }
    virtual engine::ActionInstant* getEndTouchCallback() const { return m_endCallback.get(); }
    virtual void setEndTouchCallback(engine::ActionInstant* action) { m_endCallback.reset(action); }

    void onEnter() override;
    void onExit() override;

    // Multi-touch handlers (touch mode 1): the first touch only.
    virtual void TouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void TouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void TouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    // One-finger handlers (touch mode 0).
    virtual bool TouchBegin(engine::Touch* touch, engine::Event* event);
    virtual void TouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void TouchEnded(engine::Touch* touch, engine::Event* event);
    /// A cancelled touch restores the look and taps nothing.
    virtual void TouchCancelled(engine::Touch* touch, engine::Event* event);

protected:
    xomUISpriteEx() = default;

private:
    static xomUISpriteEx* make(engine::SpriteFrame* frame, const std::string& normalName, bool zoom);
    bool pressAt(const engine::Vec2& point);
    void moveTo(const engine::Vec2& point, const engine::Vec2& previous);
    void releaseAt(const engine::Vec2& point, bool tap);
    void sizeToLabel();

    static inline std::string m_touchMusic;

    engine::Rect m_touchMargins;
    engine::Node* m_sender = this;
    bool m_greyOption = false;
    engine::RefPtr<engine::ActionInstant> m_beginCallback;
    engine::RefPtr<engine::ActionInstant> m_endCallback;
    bool m_swallow = true;
    int m_touchMode = 0;
    bool m_zoomOnTouch = false;
    float m_zoomDelta = 0.2f;
    bool m_touchEnabled = true;
    bool m_playSound = true;
    std::string m_ownSound;
    int m_moveTolerance = 30;
    bool m_grey = false;
    bool m_moved = false;
    bool m_inside = false;
    bool m_downShown = false;
    bool m_listenerRegistered = true;
    std::string m_normalFrame;
    std::string m_downFrame;
    engine::Label* m_label = nullptr;
    engine::ListenerHandle m_touch;  // while on the stage and enabled
    float m_restingScale = 1.0f;
};
