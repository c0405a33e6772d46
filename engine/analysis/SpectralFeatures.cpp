#include "engine/analysis/SpectralFeatures.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/RealFft.h"

namespace engine {
namespace analysis {

namespace {

constexpr int kBands = SpectralFeatures::kBands;
constexpr double kLowHz = 30.0;
constexpr double kHighHz = 10000.0;
/// Bands below this carry the kick and the bass, which mark the beat's phase.
constexpr double kBassHz = 220.0;
/// Flux compares a frame with the one this many hops before it, taking each band's loudest neighbour there,
/// so a vibrato or a slide does not read as a new note.
constexpr int kLag = 2;
constexpr double kPi = 3.14159265358979323846;
/// Seconds from the frame whose flux peaks for a sound to the sound's onset: the window's leading half reaches a
/// sound first: by 14 ms for a click out of silence, less for a note among others, and a soft attack peaks after
/// its onset; 4 ms splits the difference on our beat sets (measured).
constexpr double kRiseLead = 0.004;

double hzToMel(double hz) {
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}
double melToHz(double mel) {
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

struct Band {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Band> melBands(int sampleRate, int& bassBands) {
    const int bins = SpectralFeatures::kFrameSize / 2 + 1;
    const double binHz = static_cast<double>(sampleRate) / SpectralFeatures::kFrameSize;
    const double top = std::min(kHighHz, sampleRate / 2.0);
    std::vector<double> edges(kBands + 2);
    for (int i = 0; i < kBands + 2; ++i) {
        edges[static_cast<size_t>(i)] = melToHz(hzToMel(kLowHz) + (hzToMel(top) - hzToMel(kLowHz)) * i / (kBands + 1));
    }
    std::vector<Band> bands(kBands);
    bassBands = 0;
    for (int b = 0; b < kBands; ++b) {
        const double lo = edges[static_cast<size_t>(b)], mid = edges[static_cast<size_t>(b + 1)],
                     hi = edges[static_cast<size_t>(b + 2)];
        if (mid < kBassHz) bassBands = b + 1;
        Band& band = bands[static_cast<size_t>(b)];
        band.first = std::max(0, static_cast<int>(std::floor(lo / binHz)));
        const int last = std::min(bins - 1, static_cast<int>(std::ceil(hi / binHz)));
        for (int k = band.first; k <= last; ++k) {
            const double f = k * binHz;
            double w = f <= mid ? (f - lo) / (mid - lo) : (hi - f) / (hi - mid);
            band.weights.push_back(static_cast<float>(std::max(0.0, w)));
        }
        // The lowest bands are narrower than a bin: they take the nearest bin whole.
        float sum = 0.0f;
        for (float w : band.weights) sum += w;
        if (sum <= 0.0f) {
            band.first = std::min(bins - 1, static_cast<int>(std::lround(mid / binHz)));
            band.weights.assign(1, 1.0f);
        }
    }
    return bands;
}

}  // namespace

bool SpectralFeatures::compute(const std::vector<float>& mono, int sampleRate, SpectralFeatures& out,
                               const ProgressFn& progress, const std::atomic<bool>* cancel) {
    out = SpectralFeatures();
    out.frameRate = static_cast<double>(sampleRate) / kHop;
    out.timeOffset = kRiseLead;
    const size_t count = mono.size() / kHop;
    out.flux.assign(count, 0.0f);
    out.bassFlux.assign(count, 0.0f);
    out.energyDb.assign(count, -120.0f);
    out.logMel.assign(count * kBands, -10.0f);

    int bassBands = 0;
    const std::vector<Band> bands = melBands(sampleRate, bassBands);
    std::vector<float> window(kFrameSize);
    for (int i = 0; i < kFrameSize; ++i) {
        window[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * i / kFrameSize));
    }
    RealFft fft(kFrameSize);
    std::vector<float> frame(kFrameSize), power(kFrameSize / 2 + 1);
    // The log mel spectra of the last kLag + 1 frames, in a ring.
    std::vector<std::vector<float>> history(kLag + 1, std::vector<float>(kBands, 0.0f));
    // Full scale's power in one bin, so that the dB figures are relative to a full-scale sine.
    const float reference = static_cast<float>(kFrameSize) * kFrameSize / 16.0f;
    for (size_t t = 0; t < count; ++t) {
        if ((t & 1023) == 0) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return false;
            if (progress) progress(static_cast<float>(t) / static_cast<float>(count));
        }
        // The frame is centred on sample t * hop: its first half reaches back before it (zeros at the start).
        const long centre = static_cast<long>(t) * kHop;
        for (int i = 0; i < kFrameSize; ++i) {
            const long at = centre - kFrameSize / 2 + i;
            const float s = (at >= 0 && static_cast<size_t>(at) < mono.size()) ? mono[static_cast<size_t>(at)] : 0.0f;
            frame[static_cast<size_t>(i)] = s * window[static_cast<size_t>(i)];
        }
        fft.power(frame.data(), power.data());
        std::vector<float>& mel = history[t % (kLag + 1)];
        float total = 0.0f;
        for (int b = 0; b < kBands; ++b) {
            const Band& band = bands[static_cast<size_t>(b)];
            float e = 0.0f;
            for (size_t k = 0; k < band.weights.size(); ++k)
                e += power[static_cast<size_t>(band.first) + k] * band.weights[k];
            total += e;
            // Log compression with a floor near -100 dB, so silence is flat and quiet music still counts.
            mel[static_cast<size_t>(b)] = std::log10(1e-10f + e / reference);
        }
        out.energyDb[t] = 10.0f * std::log10(1e-12f + total / reference);
        std::copy(mel.begin(), mel.end(), out.logMel.begin() + static_cast<long>(t * kBands));
        if (t < static_cast<size_t>(kLag)) continue;
        const std::vector<float>& before = history[(t - kLag) % (kLag + 1)];
        float flux = 0.0f, bass = 0.0f;
        for (int b = 0; b < kBands; ++b) {
            float ref = before[static_cast<size_t>(b)];
            if (b > 0) ref = std::max(ref, before[static_cast<size_t>(b - 1)]);
            if (b + 1 < kBands) ref = std::max(ref, before[static_cast<size_t>(b + 1)]);
            const float rise = std::max(0.0f, mel[static_cast<size_t>(b)] - ref);
            flux += rise;
            if (b < bassBands) bass += rise;
        }
        out.flux[t] = flux;
        out.bassFlux[t] = bass;
    }
    return true;
}

}  // namespace analysis
}  // namespace engine
