#include "gameplay/RunClock.h"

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
