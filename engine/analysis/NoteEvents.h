#pragma once
// The notes of music from its spectral features: onsets (peaks of the flux above a running threshold, with
// strengths 0 to 1) and sustains (a note whose own bands stay loud and are not struck again, for a while).

#include <vector>

#include "engine/analysis/AudioAnalysis.h"
#include "engine/analysis/SpectralFeatures.h"

namespace engine {
namespace analysis {

class NoteEvents {
public:
    static std::vector<Onset> onsets(const SpectralFeatures& features);
    static std::vector<Sustain> sustains(const SpectralFeatures& features, const std::vector<Onset>& onsets);
};

}  // namespace analysis
}  // namespace engine
