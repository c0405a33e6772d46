/*
 * Feeds one channel to libebur128 block by block, polling for cancellation between blocks, then
 * reads the gated loudness of the whole.
 */
#include "engine/analysis/LoudnessMeter.h"

#include <ebur128.h>

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace analysis {

bool LoudnessMeter::integrated(const std::vector<float>& mono, int sampleRate, double& lufs,
                               const std::atomic<bool>* cancel) {
    lufs = -70.0;
    ebur128_state* state = ebur128_init(1, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I);
    if (!state) {
        engine::log("analysis: libebur128 could not start");
        return false;
    }
    // Counting the channel twice doubles its power, which reads about 3 LU above plain mono.
    ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
    bool ok = true;
    constexpr size_t kBlock = 1 << 16;
    for (size_t at = 0; at < mono.size() && ok; at += kBlock) {
        if (cancel && cancel->load(std::memory_order_relaxed)) ok = false;
        const size_t count = std::min(kBlock, mono.size() - at);
        if (ok && ebur128_add_frames_float(state, mono.data() + at, count) != EBUR128_SUCCESS) ok = false;
    }
    double value = -HUGE_VAL;
    // Silence makes libebur128 answer minus infinity, so the -70 set at the start stands and the
    // call still returns true.
    if (ok && ebur128_loudness_global(state, &value) == EBUR128_SUCCESS && std::isfinite(value)) lufs = value;
    ebur128_destroy(&state);
    return ok;
}

}  // namespace analysis
}  // namespace engine
