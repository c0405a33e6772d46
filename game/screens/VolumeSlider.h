// A volume slider of the settings rows: a track, its lit part and a knob, from 0 to 100. Pressing or
// dragging anywhere along it moves the knob there. Low is at the left, or at the right in a right-to-left
// language (it follows a language change).
//
// Lifetime: an engine node (create() answers it autoreleased); its touch listener goes with it. Main thread
// only.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
class Touch;
}  // namespace engine

class VolumeSlider : public engine::Node {
public:
    using ValueCallback = std::function<void(int value)>;

    /// nullptr when the track picture cannot be loaded.
    static VolumeSlider* create(int value);
    ~VolumeSlider() override;

    int getValue() const { return m_value; }
    /// Clamped to 0 to 100; the callbacks are not told.
    void setValue(int value);
    /// Told every new value while a finger moves the knob.
    void setChangedCallback(ValueCallback callback) { m_changed = std::move(callback); }
    /// Told the value when the finger lifts.
    void setReleasedCallback(ValueCallback callback) { m_released = std::move(callback); }

private:
    VolumeSlider() = default;
    bool initWithValue(int value);
    void layout();
    /// The value under a touch, or -1 when the touch is off the slider.
    int valueAt(engine::Touch* touch, bool mustBeOn) const;
    void follow(engine::Touch* touch);

    int m_value = 100;
    float m_trackWidth = 0;
    engine::Sprite* m_track = nullptr;        // child
    engine::ProgressTimer* m_fill = nullptr;  // child
    engine::Sprite* m_knob = nullptr;         // child
    ValueCallback m_changed;
    ValueCallback m_released;
};
