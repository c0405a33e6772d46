/*
 * Measures integrated loudness by feeding the buffer to libebur128 in interleaved chunks, and uses
 * that reading to scale a mix towards a target.
 */
#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Limiter.h"

namespace {

void scale(StereoBuffer& buffer, double gain) {
    for (size_t i = 0; i < buffer.frames(); ++i) {
        buffer.left[i] = static_cast<float>(buffer.left[i] * gain);
        buffer.right[i] = static_cast<float>(buffer.right[i] * gain);
    }
}

}  // namespace

double Loudness::integrated(const StereoBuffer& buffer) {
    ebur128_state* state = ebur128_init(2, kSampleRate, EBUR128_MODE_I);
    if (!state) return -std::numeric_limits<double>::infinity();
    constexpr size_t kChunk = 4096;
    std::vector<float> interleaved(kChunk * 2);
    for (size_t at = 0; at < buffer.frames(); at += kChunk) {
        const size_t n = std::min(kChunk, buffer.frames() - at);
        for (size_t i = 0; i < n; ++i) {
            interleaved[2 * i] = buffer.left[at + i];
            interleaved[2 * i + 1] = buffer.right[at + i];
        }
        ebur128_add_frames_float(state, interleaved.data(), n);
    }
    double lufs = -std::numeric_limits<double>::infinity();
    // A failed measurement reads as silence, which makes normalise stop.
    if (ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS) lufs = -std::numeric_limits<double>::infinity();
    ebur128_destroy(&state);
    return lufs;
}

void Loudness::normalise(StereoBuffer& buffer, double lufs, double ceilingDb) {
    // Limiting can lower the loudness, so each pass measures afresh. The limiter runs last in each
    // pass, so the ceiling wins over the exact target.
    for (int pass = 0; pass < 3; ++pass) {
        const double now = integrated(buffer);
        // Silence has no finite loudness, and the gain computed from it would be infinite.
        if (!std::isfinite(now)) return;
        // From -20 to -14 LUFS is 6 dB, a gain of about 2.
        scale(buffer, std::pow(10.0, (lufs - now) / 20.0));
        Limiter::limit(buffer, ceilingDb);
    }
}
