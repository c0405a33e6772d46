// The interface and reward sounds, synthesised and mastered well below the music's level.
#pragma once

#include <string>
#include <vector>

#include "StereoBuffer.h"

class SoundEffects {
public:
    /// Asset paths of every effect, e.g. "mp3/btn.mp3".
    static const std::vector<std::string>& names();
    /// Renders the effect of an asset path from `names()`; false for an unknown name.
    static bool render(const std::string& name, StereoBuffer* out);
    /// Peak level of every effect, dBFS; the music's limiter ceiling is -1 dBFS.
    static constexpr double kPeakDb = -9.0;
    /// The loudest 100 ms of any effect, dBFS RMS: a few dB under the songs' level (-16 LUFS, which the
    /// quietest of them reach at about -21 dBFS RMS over their sounding frames), so an effect is heard over
    /// the music without standing out of it.
    static constexpr double kLoudestRmsDb = -25.0;
};
