// Sections: [envelopes] the onset strength the tracker follows; [tempo] one tempo for the song and a curve
// window by window; [dp] beats by dynamic programming; [checks] phase and octave; [bars] downbeats.
#include "engine/analysis/BeatTracker.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace analysis {

namespace {

/// Says how far the work is (0 to 1; 1 when it cannot tell) and whether to go on.
using Poll = std::function<bool(float)>;

constexpr double kMinBpm = 60.0;
constexpr double kMaxBpm = 200.0;
/// The tempo a song is most likely to have when its pulse could be read at two levels.
constexpr double kPreferredBpm = 120.0;
constexpr double kWindowSeconds = 8.0;
constexpr double kWindowHopSeconds = 1.0;
/// How dearly the tempo curve pays for a change between windows, per unit of log tempo.
constexpr double kTempoChangeCost = 4.0;
/// How strictly beats keep the local period (the weight of the squared log of the interval's ratio).
constexpr double kTightness = 200.0;
/// The weight of a three-beat bar against a two- or four-beat one in the tempo's comb.
constexpr double kTripleWeight = 0.8;
/// Each window's tempo is drawn to the song's by this much per unit of log tempo away from it.
constexpr double kSongTempoPull = 1.0;
/// Points between the beats this strong against the beats mean the pulse is twice as fast.
constexpr double kDoublingShare = 0.9;
/// Every other beat this weak against the others, in the flux and in the bass: the pulse is half as fast, unless
/// that would bring it under kMinHalvedBpm.
constexpr double kHalvingShare = 0.25;
constexpr double kMinHalvedBpm = 55.0;
/// Bass between the beats under this share of the bass on them: the beats carry the kick, the pulse is theirs.
constexpr double kBassOnBeats = 0.75;
/// More bass between the beats than this against on them means the beats found are the off-beats.
constexpr double kOffBeatBass = 1.25;

// ---------------------------------------------------------------------------------------------- [envelopes]

/// The envelope less its moving mean (so sustained loudness does not count), clamped at zero, unit RMS.
std::vector<double> detrend(const std::vector<float>& in, int halfWidth) {
    const size_t n = in.size();
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + in[i];
    std::vector<double> out(n, 0.0);
    double square = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t lo = i > static_cast<size_t>(halfWidth) ? i - static_cast<size_t>(halfWidth) : 0;
        const size_t hi = std::min(n, i + static_cast<size_t>(halfWidth) + 1);
        const double mean = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
        out[i] = std::max(0.0, in[i] - mean);
        square += out[i] * out[i];
    }
    const double rms = std::sqrt(square / static_cast<double>(std::max<size_t>(1, n)));
    if (rms > 0.0) {
        for (double& v : out) v /= rms;
    }
    return out;
}

double peakNear(const std::vector<double>& e, double frame, int radius) {
    const long c = std::lround(frame);
    double best = 0.0;
    for (long i = c - radius; i <= c + radius; ++i) {
        if (i >= 0 && static_cast<size_t>(i) < e.size()) best = std::max(best, e[static_cast<size_t>(i)]);
    }
    return best;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// --------------------------------------------------------------------------------------------------- [tempo]

/// Autocorrelation of e[from, to) for lags 0..maxLag, each divided by its count of products.
std::vector<double> autocorrelation(const std::vector<double>& e, size_t from, size_t to, size_t maxLag) {
    std::vector<double> a(maxLag + 1, 0.0);
    for (size_t lag = 0; lag <= maxLag && from + lag < to; ++lag) {
        double sum = 0.0;
        for (size_t i = from; i + lag < to; ++i) sum += e[i] * e[i + lag];
        a[lag] = sum / static_cast<double>(to - from - lag);
    }
    return a;
}

double interpolate(const std::vector<double>& a, double x) {
    if (x < 0.0 || x >= static_cast<double>(a.size() - 1)) return 0.0;
    const size_t i = static_cast<size_t>(x);
    const double f = x - static_cast<double>(i);
    return a[i] * (1.0 - f) + a[i + 1] * f;
}

/// How well a beat period of `lag` frames explains the autocorrelation: its own peak and those of a bar and two
/// (of two or four beats, or of three and six), so the level of the pulse the music repeats wins. Without the
/// triple comb a waltz reads as a pulse of one and a half beats, whose two make its bar; weighed a little
/// lower, because a four-beat song has a weak peak at three beats that must not tip it.
double periodScore(const std::vector<double>& a, double lag) {
    const double duple = 0.5 * interpolate(a, 2.0 * lag) + 0.25 * interpolate(a, 4.0 * lag);
    const double triple = 0.5 * interpolate(a, 3.0 * lag) + 0.25 * interpolate(a, 6.0 * lag);
    return interpolate(a, lag) + std::max(duple, kTripleWeight * triple);
}

double lagOf(double bpm, double frameRate) {
    return 60.0 * frameRate / bpm;
}

double globalTempo(const std::vector<double>& e, double frameRate) {
    const size_t maxLag = static_cast<size_t>(6.0 * lagOf(kMinBpm, frameRate)) + 2;
    const std::vector<double> a = autocorrelation(e, 0, e.size(), maxLag);
    double bestBpm = kPreferredBpm, best = -1.0;
    for (double bpm = kMinBpm; bpm <= kMaxBpm; bpm *= 1.0025) {
        const double octaves = std::log2(bpm / kPreferredBpm);
        const double prior = std::exp(-0.5 * octaves * octaves);
        const double score = periodScore(a, lagOf(bpm, frameRate)) * prior;
        if (score > best) {
            best = score;
            bestBpm = bpm;
        }
    }
    return bestBpm;
}

/// The tempo of each window (Viterbi over a log-spaced tempo grid around the song's tempo), as a period in
/// frames for every frame.
std::vector<double> tempoCurve(const std::vector<double>& e, double frameRate, double songBpm, const Poll& poll) {
    const size_t n = e.size();
    std::vector<double> grid;
    for (double bpm = songBpm / 1.5; bpm <= songBpm * 1.5; bpm *= 1.005) grid.push_back(bpm);
    const size_t states = grid.size();
    const size_t windowFrames = static_cast<size_t>(kWindowSeconds * frameRate);
    const size_t hopFrames = static_cast<size_t>(kWindowHopSeconds * frameRate);
    const size_t maxLag = static_cast<size_t>(6.0 * lagOf(grid.front(), frameRate)) + 2;
    std::vector<size_t> centres;
    std::vector<std::vector<int>> back;
    std::vector<double> score(states, 0.0), next(states, 0.0);
    for (size_t start = 0;; start += hopFrames) {
        if (!poll(static_cast<float>(start) / static_cast<float>(n))) return {};
        const size_t end = std::min(n, start + windowFrames);
        const std::vector<double> a = autocorrelation(e, start, end, maxLag);
        std::vector<double> emission(states, 0.0);
        double top = 0.0;
        for (size_t s = 0; s < states; ++s) {
            const double lag = lagOf(grid[s], frameRate);
            emission[s] = periodScore(a, lag);
            top = std::max(top, emission[s]);
        }
        std::vector<int> from(states, 0);
        for (size_t s = 0; s < states; ++s) {
            const double own =
                (top > 0.0 ? emission[s] / top : 0.0) - kSongTempoPull * std::fabs(std::log(grid[s] / songBpm));
            if (centres.empty()) {
                next[s] = own;
                continue;
            }
            double best = -1e300;
            for (size_t p = 0; p < states; ++p) {
                const double v = score[p] - kTempoChangeCost * std::fabs(std::log(grid[s] / grid[p]));
                if (v > best) {
                    best = v;
                    from[s] = static_cast<int>(p);
                }
            }
            next[s] = own + best;
        }
        score.swap(next);
        centres.push_back((start + end) / 2);
        back.push_back(from);
        if (end >= n) break;
    }
    // Trace the best path back, then spread its periods over the frames.
    std::vector<size_t> path(centres.size());
    path.back() = static_cast<size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    for (size_t w = centres.size() - 1; w > 0; --w) path[w - 1] = static_cast<size_t>(back[w][path[w]]);
    std::vector<double> period(n);
    size_t w = 0;
    for (size_t t = 0; t < n; ++t) {
        while (w + 1 < centres.size() && centres[w + 1] <= t) ++w;
        const double here = lagOf(grid[path[w]], frameRate);
        if (t <= centres[w] || w + 1 >= centres.size()) {
            period[t] = here;
        } else {
            const double there = lagOf(grid[path[w + 1]], frameRate);
            const double f = static_cast<double>(t - centres[w]) / static_cast<double>(centres[w + 1] - centres[w]);
            period[t] = here * (1.0 - f) + there * f;
        }
    }
    return period;
}

// ------------------------------------------------------------------------------------------------------ [dp]

/// Beat frames maximising the envelope at the beats less a cost for every interval that strays from the local
/// period; `scale` multiplies the periods (0.5 for the doubled pulse).
std::vector<double> dynamicBeats(const std::vector<double>& e, const std::vector<double>& period, double scale,
                                 const Poll& poll) {
    const size_t n = e.size();
    std::vector<double> score(n, 0.0);
    std::vector<long> from(n, -1);
    for (size_t t = 0; t < n; ++t) {
        if ((t & 4095) == 0 && !poll(1.0f)) return {};
        const double p = period[t] * scale;
        const long lo = static_cast<long>(t) - static_cast<long>(std::lround(2.0 * p));
        const long hi = static_cast<long>(t) - static_cast<long>(std::lround(0.5 * p));
        double best = 0.0;
        long arg = -1;
        for (long tau = std::max(0L, lo); tau <= hi; ++tau) {
            const double r = std::log(static_cast<double>(static_cast<long>(t) - tau) / p);
            const double v = score[static_cast<size_t>(tau)] - kTightness * r * r;
            if (arg < 0 || v > best) {
                best = v;
                arg = tau;
            }
        }
        if (arg >= 0 && best > 0.0) {
            score[t] = e[t] + best;
            from[t] = arg;
        } else {
            score[t] = e[t];
        }
    }
    if (n == 0) return {};
    // The last beat: the best score within the final period.
    const size_t tail = static_cast<size_t>(std::lround(period[n - 1] * scale));
    size_t last = n - 1;
    for (size_t t = n > tail ? n - tail : 0; t < n; ++t) {
        if (score[t] > score[last]) last = t;
    }
    std::vector<double> beats;
    for (long t = static_cast<long>(last); t >= 0; t = from[static_cast<size_t>(t)])
        beats.push_back(static_cast<double>(t));
    std::reverse(beats.begin(), beats.end());
    return beats;
}

/// Sub-frame position of the envelope's peak near each beat (a parabola through the top three frames).
void refine(std::vector<double>& beats, const std::vector<double>& e) {
    for (double& b : beats) {
        const long c = std::lround(b);
        long top = c;
        for (long i = c - 2; i <= c + 2; ++i) {
            if (i > 0 && static_cast<size_t>(i) + 1 < e.size() &&
                e[static_cast<size_t>(i)] > e[static_cast<size_t>(top)])
                top = i;
        }
        if (top <= 0 || static_cast<size_t>(top) + 1 >= e.size()) continue;
        const double l = e[static_cast<size_t>(top - 1)], m = e[static_cast<size_t>(top)],
                     r = e[static_cast<size_t>(top + 1)];
        const double d = l - 2.0 * m + r;
        const double shift = d < 0.0 ? std::clamp(0.5 * (l - r) / d, -0.5, 0.5) : 0.0;
        b = static_cast<double>(top) + shift;
    }
}

// -------------------------------------------------------------------------------------------------- [checks]

std::vector<double> midpoints(const std::vector<double>& beats) {
    std::vector<double> mids;
    for (size_t i = 0; i + 1 < beats.size(); ++i) mids.push_back(0.5 * (beats[i] + beats[i + 1]));
    return mids;
}

double meanPeak(const std::vector<double>& e, const std::vector<double>& at) {
    double sum = 0.0;
    for (double f : at) sum += peakNear(e, f, 3);
    return at.empty() ? 0.0 : sum / static_cast<double>(at.size());
}

double medianPeak(const std::vector<double>& e, const std::vector<double>& at) {
    std::vector<double> v;
    for (double f : at) v.push_back(peakNear(e, f, 3));
    return median(v);
}

}  // namespace

BeatTrack BeatTracker::track(const SpectralFeatures& features, const ProgressFn& progress,
                             const std::atomic<bool>* cancel) {
    // The tempo curve takes most of the time: its windows report the progress.
    const Poll poll = [&](float share) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return false;
        if (progress && share < 1.0f) progress(share);
        return true;
    };
    BeatTrack result;
    const double fps = features.frameRate;
    const size_t n = features.flux.size();
    if (n < static_cast<size_t>(4.0 * fps)) return result;
    const int half = static_cast<int>(0.4 * fps);
    const std::vector<double> full = detrend(features.flux, half);
    const std::vector<double> bass = detrend(features.bassFlux, half);
    std::vector<double> e(n);
    for (size_t i = 0; i < n; ++i) e[i] = full[i] + bass[i];

    const double songBpm = globalTempo(e, fps);
    const std::vector<double> period = tempoCurve(e, fps, songBpm, poll);
    if (period.empty()) return result;
    double scale = 1.0;
    std::vector<double> beats = dynamicBeats(e, period, scale, poll);

    // Octave: when the points between beats are as strong as the beats, the pulse is twice as fast (a click or
    // a drum on every beat of a quick song reads at half its speed through the tempo prior).
    if (beats.size() > 8 && songBpm * 2.0 <= kMaxBpm * 1.2) {
        const std::vector<double> mids = midpoints(beats);
        const double on = medianPeak(e, beats), off = medianPeak(e, mids);
        const double bassOn = medianPeak(bass, beats), bassOff = medianPeak(bass, mids);
        // ... unless the beats carry the bass and the points between do not: a kick and a hi-hat between.
        const bool bassOnBeats = bassOn > 0.5 && bassOff < kBassOnBeats * bassOn;
        if (on > 0.0 && off >= kDoublingShare * on && !bassOnBeats) {
            scale = 0.5;
            beats = dynamicBeats(e, period, scale, poll);
        }
    }
    // Octave, the other way: when every other beat is nearly empty in every band, those are the off-beats of a
    // slow song played in eighths; the beats are the strong ones.
    if (beats.size() > 16 && scale == 1.0) {
        const double bpmNow = 60.0 * fps / period[n / 2];
        std::vector<double> even, odd;
        for (size_t i = 0; i < beats.size(); ++i) (i % 2 ? odd : even).push_back(beats[i]);
        double ratio = 0.0;
        for (const std::vector<double>* env : {&full, &bass}) {
            const double a = meanPeak(*env, even), b = meanPeak(*env, odd);
            ratio += std::min(a, b) / std::max(1e-9, std::max(a, b)) / 2.0;
        }
        if (ratio < kHalvingShare && bpmNow / 2.0 >= kMinHalvedBpm) {
            const double a = meanPeak(e, even), b = meanPeak(e, odd);
            beats = a >= b ? even : odd;
        }
    }
    // Phase: the kick and the bass sit on the beat; a track that found the off-beats has more bass between its
    // beats than on them.
    if (beats.size() > 8) {
        const std::vector<double> mids = midpoints(beats);
        if (meanPeak(bass, mids) > kOffBeatBass * meanPeak(bass, beats)) beats = mids;
    }
    refine(beats, e);

    // Keep the beats where there is music: from a beat before the first sound to a beat after the last.
    float loudest = -120.0f;
    for (float db : features.energyDb) loudest = std::max(loudest, db);
    size_t first = 0, last = n - 1;
    while (first < n && features.energyDb[first] < loudest - 45.0f) ++first;
    while (last > first && features.energyDb[last] < loudest - 45.0f) --last;
    const double lead = period[first] * scale;
    std::vector<double> kept;
    for (double b : beats) {
        if (b >= static_cast<double>(first) - 0.5 * lead && b <= static_cast<double>(last) + 0.5 * lead)
            kept.push_back(b);
    }
    beats.swap(kept);
    if (beats.size() < 2) return result;

    std::vector<double> intervals;
    for (size_t i = 0; i + 1 < beats.size(); ++i) intervals.push_back(beats[i + 1] - beats[i]);
    result.bpm = 60.0 * fps / median(intervals);

    // ------------------------------------------------------------------------------------------------ [bars]
    std::vector<double> accent(beats.size());
    std::vector<double> sorted;
    for (size_t i = 0; i < beats.size(); ++i) {
        accent[i] = peakNear(bass, beats[i], 3) + 0.5 * peakNear(full, beats[i], 3);
        sorted.push_back(accent[i]);
    }
    double mean = 0.0;
    for (double a : accent) mean += a;
    mean /= static_cast<double>(accent.size());
    int bestMeter = 4, bestPhase = 0;
    double bestContrast[5] = {0, 0, 0, 0, 0};
    int phaseOf[5] = {0, 0, 0, 0, 0};
    for (int meter : {3, 4}) {
        for (int phase = 0; phase < meter; ++phase) {
            double sum = 0.0;
            int count = 0;
            for (size_t i = static_cast<size_t>(phase); i < beats.size(); i += static_cast<size_t>(meter)) {
                sum += accent[i];
                ++count;
            }
            const double contrast = count ? sum / count - mean : 0.0;
            if (contrast > bestContrast[meter]) {
                bestContrast[meter] = contrast;
                phaseOf[meter] = phase;
            }
        }
    }
    // Four beats to the bar unless three stand out clearly.
    bestMeter = bestContrast[3] > 1.25 * bestContrast[4] ? 3 : 4;
    bestPhase = phaseOf[bestMeter];
    std::sort(sorted.begin(), sorted.end());
    const double top = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    for (size_t i = 0; i < beats.size(); ++i) {
        Beat beat;
        beat.time = features.timeOf(beats[i]);
        beat.downbeat = static_cast<int>(i % static_cast<size_t>(bestMeter)) == bestPhase;
        beat.strength = static_cast<float>(top > 0.0 ? std::min(1.0, accent[i] / top) : 0.0);
        result.beats.push_back(beat);
    }
    return result;
}

}  // namespace analysis
}  // namespace engine
