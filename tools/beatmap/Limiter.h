// Mastering: loudness normalisation and a look-ahead peak limiter, so songs sit at one level and effects
// sit below them without clipping.
#pragma once

#include "StereoBuffer.h"

class Limiter {
public:
    /// Scales the buffer so its RMS over sounding frames is `rmsDb` dBFS.
    static void normaliseRms(StereoBuffer& buffer, double rmsDb);
    /// Scales the buffer so its peak is `peakDb` dBFS.
    static void normalisePeak(StereoBuffer& buffer, double peakDb);
    /// Keeps every sample within `ceilingDb` dBFS with a gain that falls ahead of peaks and recovers slowly.
    static void limit(StereoBuffer& buffer, double ceilingDb, double lookaheadSeconds = 0.002,
                      double releaseSeconds = 0.08);
    /// The loudest RMS over any `windowSeconds` stretch (hop a quarter window), dBFS: how loud a short sound
    /// is heard at its strongest. -inf for silence.
    static double loudestRmsDb(const StereoBuffer& buffer, double windowSeconds = 0.1);
    /// Turns the buffer down, if needed, so that `loudestRmsDb` stays at or under `rmsDb`.
    static void capLoudness(StereoBuffer& buffer, double rmsDb, double windowSeconds = 0.1);
    /// Fades the last `seconds` of the buffer to silence.
    static void fadeOut(StereoBuffer& buffer, double seconds);
};
