/*
 * Converts a sample stream block by block, looking up each output in a table of windowed-sinc
 * kernels. The constructor builds one kernel row per fractional position. push appends input to
 * buffer_ and produce emits each output whose taps are all present, so how the input is cut into
 * blocks does not matter. finish pads with silence and trims the result to the stream's length.
 * Equal rates bypass the filter and copy samples straight through.
 */
#include "engine/analysis/StreamResampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace analysis {

namespace {
constexpr int kZeroCrossings = 8;
constexpr int64_t kMaxPhases = 4096;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

StreamResampler::StreamResampler(int fromRate, int toRate) : from_(fromRate), to_(toRate) {
    if (from_ == to_) return;
    // Below the lower Nyquist frequency, with a little room for the filter's slope.
    const double cutoff = 0.94 * (to_ < from_ ? static_cast<double>(to_) / static_cast<double>(from_) : 1.0);
    halfWidth_ = static_cast<int>(std::ceil(kZeroCrossings / cutoff));
    const int64_t g = std::gcd(from_, to_);
    // One row per distinct fraction makes the phases exact: 48000 to 44100 has g = 300 and so 147
    // rows. Rate pairs that need more than the limit use the nearest of kMaxPhases rows.
    phases_ = to_ / g <= kMaxPhases ? to_ / g : kMaxPhases;
    const int taps = 2 * halfWidth_;
    kernels_.resize(static_cast<size_t>(phases_ * taps));
    for (int64_t p = 0; p < phases_; ++p) {
        const double frac = static_cast<double>(p) / static_cast<double>(phases_);
        double sum = 0.0;
        float* row = kernels_.data() + p * taps;
        for (int k = 0; k < taps; ++k) {
            const double d = static_cast<double>(k - halfWidth_ + 1) - frac;
            const double x = cutoff * d;
            const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double w = d / static_cast<double>(halfWidth_);
            const double window = std::fabs(w) >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(kPi * w);  // Hann
            row[k] = static_cast<float>(sinc * window);
            sum += sinc * window;
        }
        for (int k = 0; k < taps; ++k) row[k] = static_cast<float>(row[k] / sum);  // unit gain at DC
    }
    // Samples before the first are silence.
    buffer_.assign(static_cast<size_t>(halfWidth_), 0.0f);
    base_ = -halfWidth_;
}

void StreamResampler::push(const float* samples, size_t count, std::vector<float>& out) {
    if (from_ == to_) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    buffer_.insert(buffer_.end(), samples, samples + count);
    received_ += static_cast<int64_t>(count);
    produce(out, base_ + static_cast<int64_t>(buffer_.size()));
}

void StreamResampler::finish(std::vector<float>& out) {
    if (from_ == to_) return;
    buffer_.insert(buffer_.end(), static_cast<size_t>(halfWidth_) + 1, 0.0f);
    // The output length is the input length scaled and rounded up: 100 samples from 48000 to 44100
    // give 91.875, so 92. The padding can complete an output past that end, which keep cuts off.
    const int64_t total = (received_ * to_ + from_ - 1) / from_;
    const int64_t before = produced_;
    std::vector<float> tail;
    produce(tail, base_ + static_cast<int64_t>(buffer_.size()));
    const int64_t keep = std::min(static_cast<int64_t>(tail.size()), std::max<int64_t>(0, total - before));
    out.insert(out.end(), tail.begin(), tail.begin() + keep);
}

void StreamResampler::produce(std::vector<float>& out, int64_t inputEnd) {
    const int taps = 2 * halfWidth_;
    for (;;) {
        // Output sample n sits at input position n * from / to: a whole index and a phase between two.
        const int64_t num = produced_ * from_;
        int64_t index = num / to_;
        int64_t phase = ((num % to_) * phases_ + to_ / 2) / to_;
        // Rounding to the nearest row can reach phases_, which is phase 0 of the next input
        // sample.
        if (phase == phases_) {
            ++index;
            phase = 0;
        }
        const int64_t first = index - halfWidth_ + 1;
        if (first + taps > inputEnd) break;
        const float* in = buffer_.data() + (first - base_);
        const float* row = kernels_.data() + phase * taps;
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k) sum += in[k] * row[k];
        out.push_back(sum);
        ++produced_;
    }
    // Drop what no later output needs.
    const int64_t keepFrom = (produced_ * from_) / to_ - halfWidth_;
    // Erasing moves the rest of the buffer down, so it waits until a large run is spent. base_
    // must move by the same amount to keep input indices valid.
    if (keepFrom - base_ > 65536) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + (keepFrom - base_));
        base_ = keepFrom;
    }
}

}  // namespace analysis
}  // namespace engine
