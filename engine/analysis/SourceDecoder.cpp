/*
 * Folds each frame's channels into their plain mean and appends it to out, which is not cleared
 * first, while raising the running peak.
 */
#include "engine/analysis/SourceDecoder.h"

#include <cmath>

namespace engine {
namespace analysis {

void SourceDecoder::downmixInterleaved(const float* samples, long frames, int channels, std::vector<float>& out) {
    const float scale = 1.0f / static_cast<float>(channels);
    for (long f = 0; f < frames; ++f) {
        const float* frame = samples + f * channels;
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            // NaN and infinity count as silence, otherwise one bad sample would spoil the whole
            // frame's mean.
            const float s = std::isfinite(frame[c]) ? frame[c] : 0.0f;
            sum += s;
            // The peak is taken before averaging: 0.9 and -0.9 mix to 0 but still leave a peak of
            // 0.9.
            peak_ = std::fmax(peak_, std::fabs(s));
        }
        out.push_back(sum * scale);
    }
}

void SourceDecoder::downmixPlanar(const float* const* planes, long frames, int channels, std::vector<float>& out) {
    const float scale = 1.0f / static_cast<float>(channels);
    for (long f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            const float s = std::isfinite(planes[c][f]) ? planes[c][f] : 0.0f;
            sum += s;
            peak_ = std::fmax(peak_, std::fabs(s));
        }
        out.push_back(sum * scale);
    }
}

}  // namespace analysis
}  // namespace engine
