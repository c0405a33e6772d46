// The settings' audio calibration: a click plays at 100 beats a minute and the player taps anywhere on
// every click heard, sixteen times; the median of the taps' distances from the clicks is shown and handed
// on as the audio offset. Modal over the settings; its close button and the back key leave without an
// offset. The clicks play whatever the sound switch says: a calibration without them would measure nothing.
//
// Lifetime: an engine node (create() answers it autoreleased); it removes itself a moment after the result.
// Main thread only.
#pragma once

#include <functional>

#include "data/Calibration.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
}

class CalibrationLayer : public engine::Layer {
public:
    using DoneCallback = std::function<void(int offsetMs)>;

    /// `done` gets the measured offset once the sixteenth tap is in.
    static CalibrationLayer* create(DoneCallback done);

    /// A tap of the player (any touch on the layer but its close button).
    void tap();
    void onCloseCallback(engine::Ref* sender);
    int tapCount() const { return m_calibration.tapCount(); }

    void onEnter() override;
    void update(float dt) override;

private:
    explicit CalibrationLayer(DoneCallback done) : m_done(std::move(done)) {}
    bool initView();
    void finish();

    DoneCallback m_done;
    Calibration m_calibration{Calibration::kFirstBeat, Calibration::kPeriod};
    double m_time = 0;
    int m_nextClick = 0;
    bool m_finished = false;
    double m_finishedAt = 0;
    engine::Label* m_counter = nullptr;  // child
    engine::Label* m_result = nullptr;   // child
};
