#pragma once
// What the beat and onset finders look at, one value per hop of the music: how sharply the spectrum rises
// (spectral flux on a log mel spectrum, over all bands and over the bass alone) and how loud each frame is.

#include <atomic>
#include <vector>

#include "engine/analysis/AudioDecoder.h"

namespace engine {
namespace analysis {

struct SpectralFeatures {
    static constexpr int kFrameSize = 1024;
    static constexpr int kHop = 128;
    static constexpr int kBands = 56;

    /// Frames per second.
    double frameRate = 0.0;
    /// Seconds from a frame's index to the moment of the sound that raises it: time = index / rate + offset.
    double timeOffset = 0.0;
    std::vector<float> flux;
    std::vector<float> bassFlux;
    /// Frame loudness in dB relative to full scale.
    std::vector<float> energyDb;
    /// The log mel spectrum (log10 of band power), kBands values per frame, frame after frame.
    std::vector<float> logMel;

    double timeOf(double frame) const { return frame / frameRate + timeOffset; }

    /// False when cancelled. `progress` gets shares 0 to 1 of this step.
    static bool compute(const std::vector<float>& mono, int sampleRate, SpectralFeatures& out,
                        const ProgressFn& progress, const std::atomic<bool>* cancel);
};

}  // namespace analysis
}  // namespace engine
