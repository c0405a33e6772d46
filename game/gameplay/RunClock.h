// The run's clock: how far into the song the run is, in seconds. Whole frames of the fixed step are
// counted as integers, so a fixed-step run reads exactly frames x interval however long the song is.
// Plain arithmetic.
#pragma once

class RunClock {
public:
    /// Reads `seconds` from now on (0 for a new run).
    void set(double seconds);
    /// Adds one frame's step. A step of exactly `frameInterval` (what the fixed step hands out) counts as a
    /// whole frame.
    void advance(float step, double frameInterval);
    double seconds() const { return m_rest + static_cast<double>(m_frames) * m_interval; }

private:
    long long m_frames = 0;  // whole frames of m_interval
    double m_interval = 0;
    double m_rest = 0;  // every other step
};
