#include "gameplay/RunClock.h"

#include <algorithm>
#include <cmath>

void RunClock::set(double seconds) {
    *this = RunClock();
    m_rest = seconds;
}

void RunClock::advance(float step, double frameInterval) {
    if (frameInterval != m_interval) {
        // Frames of another length keep the time they made.
        m_rest += static_cast<double>(m_frames) * m_interval;
        m_frames = 0;
        m_interval = frameInterval;
    }
    // A float sum of 1/60 is 12 ms off after two minutes, enough to land half the beats a frame late.
    if (step == static_cast<float>(frameInterval))
        ++m_frames;
    else
        m_rest += static_cast<double>(step);
}

float RunClock::steer(float dt, double music) {
    const double now = seconds();
    if (m_starting) {
        // The frame that started the run (decoding the song, say) may be long; the music has just begun.
        m_starting = false;
        return static_cast<float>(std::max(0.0, music - now));
    }
    const double frame = static_cast<double>(dt);
    const double gap = music - (now + frame);
    double correction = 0;
    if (std::abs(gap) > kDeadBand) {
        correction = gap * (1.0 - std::exp(-frame / kTimeConstant));
        if (std::abs(gap) <= kLargeGap) correction = std::clamp(correction, -0.5 * frame, frame);
    }
    return static_cast<float>(std::max(0.0, frame + correction));
}
