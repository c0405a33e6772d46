// The game's standard button: a sprite that runs a callback when tapped, with a press effect, a touch
// area that may differ from its picture, and the rules that keep a tap from firing while a list scrolls.
//
// Lifetime: an engine node (create() answers it autoreleased). Its touch listener exists while it is on
// the stage; leaving the stage stops its actions and scheduled calls. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/events/ListenerHandle.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
}  // namespace engine

/// Press feedback: none, grey tint, or a shrink to 95% while pressed.
enum EClickEffect { kClickEffectNone = 0, kClickEffectGrey = 1, kClickEffectScale = 2, kClickEffectScale2 = 3 };

class MySprite : public engine::Sprite {
public:
    using ClickCallback = std::function<void(engine::Ref* sender)>;
    using TouchOnCallback = std::function<void(const engine::Vec2& location)>;

    /// nullptr when the picture cannot be loaded.
    static MySprite* create(const char* file, ClickCallback callback, int clickEffect);
    /// nullptr when the frame is not in the sprite-frame cache.
    static MySprite* createWithSpriteFrameName(const char* frameName, ClickCallback callback, int clickEffect);
    /// A sprite without a picture whose content size and touch area are `size`.
    static MySprite* createEmpty(const engine::Size& size, ClickCallback callback, int clickEffect);
    ~MySprite() override;

    virtual bool initWithFile(const char* file);
    virtual int getClickEffect() const { return m_clickEffect; }
    virtual void setClickEffect(int effect) { m_clickEffect = effect; }
    virtual bool getIsClickFinished() const { return m_isClickFinished; }
    virtual void setIsClickFinished(bool finished) { m_isClickFinished = finished; }
    virtual engine::Size getTouchAreaSize() const { return m_touchAreaSize; }
    virtual void setTouchAreaSize(const engine::Size& size) { m_touchAreaSize = size; }
    virtual std::string getState() const { return m_state; }
    virtual void setState(const std::string& state) { m_state = state; }
    virtual bool getIsSwallowVertical() const { return m_isSwallowVertical; }
    virtual void setIsSwallowVertical(bool vertical) { m_isSwallowVertical = vertical; }
    virtual bool getIsOnlyOnceClick() const { return m_isOnlyOnceClick; }
    virtual void setIsOnlyOnceClick(bool once) { m_isOnlyOnceClick = once; }
    virtual int getCallbackActiveTimes() const { return m_callbackActiveTimes; }
    virtual void setCallbackActiveTimes(int times) { m_callbackActiveTimes = times; }

    bool initFrameName(const char* frameName);
    void initWithCallback(ClickCallback callback);
    void setCallback(ClickCallback callback) { m_clickCallback = std::move(callback); }
    void setTouchOnCallback(TouchOnCallback callback) { m_touchOnCallback = std::move(callback); }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void selected() { m_selected = true; }
    void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    /// Fires the callback when the touch begins instead of when it ends.
    void setCalledBegin() { m_callOnBegin = true; }
    void setIsSwallowTouch(bool swallow);
    bool getIsSwallowTouch() const { return m_swallowTouches; }
    void setAudioShowForcily(bool on) { m_audioShowForcily = on; }
    void setAudioHideForcily(bool on) { m_audioHideForcily = on; }
    /// The touch area becomes the content size times the factors.
    void setTouchAreaSizeScale(float scale) { setTouchAreaSizeScale(scale, scale); }
    void setTouchAreaSizeScale(float scaleX, float scaleY);
    /// The sprite's rectangle in its parent's space.
    engine::Rect rect() const;

    /// Also enables or disables taps.
    void setVisible(bool visible) override;
    /// Runs the click callback when enabled and set (the argument is ignored).
    void activate(float);

    void onEnter() override;
    void onExit() override;

protected:
    MySprite() = default;

private:
    bool hitTest(const engine::Vec2& nodePoint) const;
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled();
    void restoreOrigin();
    bool isAnyAncestorHidden() const;
    bool usesScaleEffect() const { return m_clickEffect == kClickEffectScale || m_clickEffect == kClickEffectScale2; }

    int m_clickEffect = kClickEffectNone;
    bool m_isClickFinished = false;
    engine::Size m_touchAreaSize;
    std::string m_state;
    bool m_isSwallowVertical = true;
    bool m_isOnlyOnceClick = false;
    int m_callbackActiveTimes = 0;
    bool m_selected = false;
    bool m_enabled = false;
    bool m_callOnBegin = false;
    bool m_audioShowForcily = false;
    bool m_audioHideForcily = false;
    bool m_touchMoved = false;
    bool m_restoring = false;
    float m_savedScaleX = 0, m_savedScaleY = 0;
    engine::Vec2 m_touchStart;
    bool m_swallowTouches = true;
    ClickCallback m_clickCallback;
    TouchOnCallback m_touchOnCallback;
    engine::ListenerHandle m_touchListener;  // while on the stage
};
