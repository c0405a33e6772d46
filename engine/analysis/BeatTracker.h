#pragma once
// Finds the beats of music from its spectral features: a tempo for the whole song (octave errors weighed), a
// tempo curve that follows drift and changes window by window, beats placed by dynamic programming along that
// curve, a check that they sit on the beat and not between, and bars (3 or 4 beats) from the bass accents.

#include <vector>

#include "engine/analysis/AudioAnalysis.h"
#include "engine/analysis/SpectralFeatures.h"

namespace engine {
namespace analysis {

struct BeatTrack {
    std::vector<Beat> beats;
    double bpm = 0.0;
};

class BeatTracker {
public:
    static BeatTrack track(const SpectralFeatures& features);
};

}  // namespace analysis
}  // namespace engine
