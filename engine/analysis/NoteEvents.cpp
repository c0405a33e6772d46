#include "engine/analysis/NoteEvents.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace analysis {

namespace {

/// A peak must be the largest within this many seconds either side.
constexpr double kPeakRadius = 0.03;
/// The running threshold: the mean of the flux over this span before and a little after.
constexpr double kMeanBefore = 0.25, kMeanAfter = 0.05;
/// Onsets weaker than this start no held note.
constexpr float kNoteStrength = 0.15f;
/// A note's bands rise by this much (log10 of power: 0.6 is 6 dB) at its onset, and lie within kNoteBandRange
/// of the loudest band after it.
constexpr float kNoteRise = 0.6f;
constexpr float kNoteBandRange = 2.0f;
/// A held note lasts while its bands stay within this of their level after the attack (0.8: 8 dB).
constexpr float kHoldDrop = 0.8f;
constexpr double kAttackSeconds = 0.02;
constexpr double kMinSustainSeconds = 0.4;
constexpr double kMaxSustainSeconds = 12.0;

}  // namespace

std::vector<Onset> NoteEvents::onsets(const SpectralFeatures& features) {
    const std::vector<float>& flux = features.flux;
    const size_t n = flux.size();
    std::vector<Onset> result;
    if (n == 0) return result;
    const double fps = features.frameRate;
    const long radius = std::max(1L, std::lround(kPeakRadius * fps));
    const long before = std::lround(kMeanBefore * fps), after = std::lround(kMeanAfter * fps);
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + flux[i];
    // The threshold's floor: a share of a high percentile, so a quiet passage's noise makes no onsets.
    std::vector<float> sorted(flux);
    std::sort(sorted.begin(), sorted.end());
    const double high = sorted[std::min(n - 1, n * 99 / 100)];
    const double delta = 0.05 * high;
    std::vector<std::pair<size_t, double>> peaks;
    for (size_t t = 0; t < n; ++t) {
        const double v = flux[t];
        if (v <= delta) continue;
        bool isPeak = true;
        for (long k = -radius; k <= radius && isPeak; ++k) {
            const long j = static_cast<long>(t) + k;
            if (k == 0 || j < 0 || static_cast<size_t>(j) >= n) continue;
            // Ties go to the earlier frame.
            if (flux[static_cast<size_t>(j)] > v || (k < 0 && flux[static_cast<size_t>(j)] == v)) isPeak = false;
        }
        if (!isPeak) continue;
        const size_t lo = t > static_cast<size_t>(before) ? t - static_cast<size_t>(before) : 0;
        const size_t hi = std::min(n, t + static_cast<size_t>(after) + 1);
        const double mean = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
        if (v > mean + delta) peaks.emplace_back(t, v);
    }
    for (const auto& [frame, value] : peaks) {
        Onset onset;
        onset.time = features.timeOf(static_cast<double>(frame));
        onset.strength = static_cast<float>(std::min(1.0, value / std::max(high, 1e-9)));
        result.push_back(onset);
    }
    return result;
}

std::vector<Sustain> NoteEvents::sustains(const SpectralFeatures& features, const std::vector<Onset>& onsets) {
    std::vector<Sustain> result;
    const size_t bands = SpectralFeatures::kBands;
    const size_t n = features.energyDb.size();
    const double fps = features.frameRate;
    auto mel = [&](size_t t, size_t b) { return features.logMel[t * bands + b]; };
    const size_t settle = static_cast<size_t>(std::lround(kAttackSeconds * fps));
    const size_t maxLength = static_cast<size_t>(kMaxSustainSeconds * fps);
    const size_t whole = static_cast<size_t>(SpectralFeatures::kFrameSize / SpectralFeatures::kHop);
    std::vector<size_t> noteBands;
    double busyUntil = -1.0;
    for (const Onset& onset : onsets) {
        if (onset.strength < kNoteStrength || onset.time < busyUntil) continue;
        const long frame = std::lround((onset.time - features.timeOffset) * fps);
        if (frame < static_cast<long>(settle) || static_cast<size_t>(frame) + settle >= n) continue;
        const size_t s = static_cast<size_t>(frame);
        // The note's bands: those the onset raised by a clear step and that are loud in the frame after it.
        float loudest = -20.0f;
        for (size_t b = 0; b < bands; ++b) loudest = std::max(loudest, mel(s + settle, b));
        noteBands.clear();
        for (size_t b = 0; b < bands; ++b) {
            const float rise = mel(s + settle, b) - mel(s - settle, b);
            if (rise >= kNoteRise && mel(s + settle, b) >= loudest - kNoteBandRange) noteBands.push_back(b);
        }
        if (noteBands.empty()) continue;
        // The bands' power summed: the note's loudest partials weigh most, a faint band's noise hardly at all.
        auto level = [&](size_t t) {
            double sum = 0.0;
            for (size_t b : noteBands) sum += std::pow(10.0, static_cast<double>(mel(t, b)));
            return static_cast<float>(std::log10(sum + 1e-12));
        };
        // The attack has passed once the analysis window lies wholly after the onset.
        const size_t held = s + whole;
        if (held + settle >= n) continue;
        const float attack = level(held);
        size_t t = held + 1;
        const size_t end = std::min(n - settle, s + maxLength);
        for (; t < end; ++t) {
            // It ends when its bands fade, or when they are struck again (a new note on the same pitches).
            if (level(t) < attack - kHoldDrop) break;
            if (level(t + settle) - level(t) >= kNoteRise) break;
        }
        const double until = features.timeOf(static_cast<double>(t));
        if (until - onset.time >= kMinSustainSeconds) {
            result.push_back({onset.time, until});
            busyUntil = until;
        }
    }
    return result;
}

}  // namespace analysis
}  // namespace engine
