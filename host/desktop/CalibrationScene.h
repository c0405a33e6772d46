// `korvane --calibrate`: a click track at 100 beats a minute; the player taps (mouse, finger or Space) on
// every click, sixteen times; the median offset between taps and clicks is shown and stored as the
// player's audio offset in the settings store, where the game's settings show it and every run uses it.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "game/data/Calibration.h"

namespace engine {
class Label;
}

namespace host {

class CalibrationScene : public engine::Scene {
public:
    static constexpr int kTaps = Calibration::kTaps;
    static constexpr double kPeriod = Calibration::kPeriod;
    static constexpr double kFirstBeat = Calibration::kFirstBeat;

    /// An autoreleased scene; `done` gets the offset (ms) once sixteen taps are in and it is stored.
    static CalibrationScene* create(std::function<void(int offsetMs)> done);

    void onEnter() override;
    void update(float dt) override;
    void tap();

    /// Reads the offset file ("offset_ms = N") that earlier versions of --calibrate wrote; false when there
    /// is none (or it is broken).
    static bool loadStored(const std::string& path, int& offsetMs);
    /// A player's offset from such a file becomes the stored setting, unless the store holds one already.
    static void adoptOffsetFile(const std::string& path);

private:
    explicit CalibrationScene(std::function<void(int)> done);
    bool initView();
    void finish();

    std::function<void(int)> m_done;
    Calibration m_calibration{kFirstBeat, kPeriod};
    double m_time = 0;
    int m_nextClick = 0;
    bool m_finished = false;
    double m_finishedAt = 0;
    engine::Label* m_counter = nullptr;
    engine::Label* m_result = nullptr;
};

}  // namespace host
