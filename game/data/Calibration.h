// The arithmetic of the audio offset calibration: clicks fall on a fixed beat grid; each tap is compared
// with the nearest click, and the offset is the median of those differences (one stray tap cannot move it).
// A positive offset means the player hears the click later than the game plays it. Used by the settings'
// calibration and by the desktop's --calibrate.
#pragma once

#include <vector>

class Calibration {
public:
    // The click track both calibrations play: sixteen taps at 100 beats a minute, the first click a second in.
    static constexpr int kTaps = 16;
    static constexpr double kPeriod = 0.6;
    static constexpr double kFirstBeat = 1.0;

    /// Clicks at firstBeat, firstBeat + period, ... (seconds of the calibration's own clock).
    Calibration(double firstBeat, double period);

    /// A tap at `time`; taps before the first half-period of the grid are ignored. False when ignored.
    bool addTap(double time);
    int tapCount() const { return static_cast<int>(m_offsets.size()); }
    /// The median offset in whole milliseconds (0 without taps).
    int medianOffsetMs() const;

    double firstBeat() const { return m_firstBeat; }
    double period() const { return m_period; }

private:
    double m_firstBeat;
    double m_period;
    std::vector<double> m_offsets;  // seconds
};
