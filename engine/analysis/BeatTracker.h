#pragma once
// Finds the beats of music from its spectral features: a tempo for the whole song (octave errors weighed), a
// tempo curve that follows drift and changes window by window, beats placed by dynamic programming along that
// curve, a check that they sit on the beat and not between, and bars (3 or 4 beats) from the bass accents.

#include <atomic>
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
    /// Empty when `cancel` (may be null) is raised; `progress` gets shares 0 to 1 of this step.
    static BeatTrack track(const SpectralFeatures& features, const ProgressFn& progress = {},
                           const std::atomic<bool>* cancel = nullptr);
};

}  // namespace analysis
}  // namespace engine
