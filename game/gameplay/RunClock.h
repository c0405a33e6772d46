// The run's clock: how far into the song the run is, in seconds. Whole frames of the fixed step are
// counted as integers, so a fixed-step run reads exactly frames x interval however long the song is.
// Against music that really plays, steer() picks each frame's step so that the clock follows the music:
// gently while the gap is small, decisively when it is large (a slow device, a stall). Plain arithmetic.
#pragma once

class RunClock {
public:
    /// Gaps up to this are left alone: the music's position itself wavers by about that much.
    static constexpr double kDeadBand = 0.002;
    /// Gaps up to this are steered gently (the clock runs between half and twice real time); larger ones
    /// are closed as fast as the time constant says, however fast that is.
    static constexpr double kLargeGap = 0.1;
    /// The gap shrinks by 1 - exp(-dt / kTimeConstant) a frame: a quarter a frame at 60 frames a second, the
    /// same share of wall time at any rate, so a clock behind the music (a stall, a slow device) is back
    /// within a frame of it in half a second. A clock ahead can only wait: a gap of g takes about g.
    static constexpr double kTimeConstant = 0.06;

    /// Reads `seconds` from now on (0 for a new run).
    void set(double seconds);
    /// Adds one frame's step. A step of exactly `frameInterval` (what the fixed step hands out) counts as a
    /// whole frame.
    void advance(float step, double frameInterval);
    double seconds() const { return m_rest + static_cast<double>(m_frames) * m_interval; }

    /// The next step starts the clock with the music (a start or a resume), not with the frame's length.
    void startWithMusic() { m_starting = true; }
    /// The step for a frame that took `dt` seconds so that the clock ends it nearer `music` (the music's
    /// position as heard, seconds). Never negative: the run never goes back in time.
    float steer(float dt, double music);

private:
    long long m_frames = 0;  // whole frames of m_interval
    double m_interval = 0;
    double m_rest = 0;  // every other step
    bool m_starting = false;
};
