// `korvane --calibrate`: a click track at 100 beats a minute; the player taps (mouse, finger or Space) on
// every click, sixteen times; the median offset between taps and clicks is shown and stored in the data
// folder ("audio-offset.conf"), from where later runs take it as their audio offset. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "host/desktop/Calibration.h"

namespace engine {
class Label;
}

namespace host {

class CalibrationScene : public engine::Scene {
public:
    static constexpr int kTaps = 16;
    static constexpr double kPeriod = 0.6;     // 100 beats a minute
    static constexpr double kFirstBeat = 1.0;  // seconds after the scene starts

    /// An autoreleased scene; `done` gets the stored offset (ms) once sixteen taps are in.
    static CalibrationScene* create(std::string storePath, std::function<void(int offsetMs)> done);

    void onEnter() override;
    void update(float dt) override;
    void tap();

    /// Reads the offset stored by an earlier calibration; false when there is none (or it is broken).
    static bool loadStored(const std::string& path, int& offsetMs);
    static bool store(const std::string& path, int offsetMs);

private:
    CalibrationScene(std::string storePath, std::function<void(int)> done);
    bool initView();
    void finish();

    std::string m_storePath;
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
