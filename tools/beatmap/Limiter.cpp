#include "Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

void scale(StereoBuffer& buffer, double gain) {
    for (size_t i = 0; i < buffer.frames(); ++i) {
        buffer.left[i] = static_cast<float>(buffer.left[i] * gain);
        buffer.right[i] = static_cast<float>(buffer.right[i] * gain);
    }
}

}  // namespace

void Limiter::normaliseRms(StereoBuffer& buffer, double rmsDb) {
    double sum = 0.0;
    size_t counted = 0;
    for (size_t i = 0; i < buffer.frames(); ++i) {
        const double e = 0.5 * (buffer.left[i] * buffer.left[i] + buffer.right[i] * buffer.right[i]);
        if (e > 1e-8) {
            sum += e;
            ++counted;
        }
    }
    if (counted == 0) return;
    scale(buffer, fromDb(rmsDb) / std::sqrt(sum / static_cast<double>(counted)));
}

double Limiter::loudestRmsDb(const StereoBuffer& buffer, double windowSeconds) {
    const size_t window = std::max<size_t>(1, static_cast<size_t>(windowSeconds * kSampleRate));
    const size_t hop = std::max<size_t>(1, window / 4);
    double loudest = 0.0;
    for (size_t start = 0; start < buffer.frames(); start += hop) {
        const size_t end = std::min(buffer.frames(), start + window);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i)
            sum += 0.5 * (buffer.left[i] * buffer.left[i] + buffer.right[i] * buffer.right[i]);
        // A sound shorter than the window is measured over the whole window, as the ear hears it.
        loudest = std::max(loudest, sum / static_cast<double>(window));
        if (end == buffer.frames()) break;
    }
    return 10.0 * std::log10(loudest);
}

void Limiter::capLoudness(StereoBuffer& buffer, double rmsDb, double windowSeconds) {
    const double loudest = loudestRmsDb(buffer, windowSeconds);
    if (loudest > rmsDb) scale(buffer, fromDb(rmsDb - loudest));
}

void Limiter::normalisePeak(StereoBuffer& buffer, double peakDb) {
    float peak = 0.0f;
    for (size_t i = 0; i < buffer.frames(); ++i) {
        peak = std::max({peak, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
    }
    if (peak <= 0.0f) return;
    scale(buffer, fromDb(peakDb) / peak);
}

void Limiter::limit(StereoBuffer& buffer, double ceilingDb, double lookaheadSeconds, double releaseSeconds) {
    const size_t n = buffer.frames();
    if (n == 0) return;
    const float ceiling = static_cast<float>(fromDb(ceilingDb));
    const size_t ahead = std::max<size_t>(1, static_cast<size_t>(lookaheadSeconds * kSampleRate));
    std::vector<float> wanted(n);
    for (size_t i = 0; i < n; ++i) {
        const float peak = std::max(std::fabs(buffer.left[i]), std::fabs(buffer.right[i]));
        wanted[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // Smallest wanted gain over [i, i + ahead]: the gain is already down when a peak arrives.
    std::vector<float> lowest(n);
    std::deque<size_t> window;
    for (size_t j = n; j-- > 0;) {
        while (!window.empty() && wanted[window.back()] >= wanted[j]) window.pop_back();
        window.push_back(j);
        while (window.front() > j + ahead) window.pop_front();
        lowest[j] = wanted[window.front()];
    }
    // In double: near unity a float gain's steps fall below its precision and it would stall short of 1.
    const double recover = 1.0 - std::exp(-1.0 / (releaseSeconds * kSampleRate));
    double gain = 1.0;
    for (size_t i = 0; i < n; ++i) {
        gain = std::min<double>(lowest[i], gain + (1.0 - gain) * recover);
        if (gain > 0.99999 && lowest[i] >= 1.0f) gain = 1.0;  // fully recovered: leave the music untouched
        lowest[i] = static_cast<float>(gain);
    }
    // A moving average over the look-ahead turns the steps into ramps; every value it averages at a peak
    // already covers that peak, so the ramp never lets it through.
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += lowest[i];
        if (i >= ahead) sum -= lowest[i - ahead];
        const float g = static_cast<float>(sum / static_cast<double>(std::min(i + 1, ahead)));
        buffer.left[i] = std::clamp(buffer.left[i] * g, -ceiling, ceiling);
        buffer.right[i] = std::clamp(buffer.right[i] * g, -ceiling, ceiling);
    }
}

void Limiter::fadeOut(StereoBuffer& buffer, double seconds) {
    const size_t n = buffer.frames();
    const size_t length = std::min(n, static_cast<size_t>(seconds * kSampleRate));
    for (size_t k = 0; k < length; ++k) {
        const size_t i = n - length + k;
        const float g = 1.0f - static_cast<float>(k + 1) / static_cast<float>(length);
        buffer.left[i] *= g;
        buffer.right[i] *= g;
    }
}
