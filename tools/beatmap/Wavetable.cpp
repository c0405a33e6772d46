/*
 * Sums sine harmonics into one normalised cycle, and caches such tables by harmonic count so that
 * notes with the same count share one.
 */
#include "Wavetable.h"

#include <algorithm>
#include <cmath>

Wavetable::Wavetable(int harmonics, const std::function<double(int)>& amplitude) : m_table(kSize + 1, 0.0f) {
    std::vector<double> wave(kSize, 0.0);
    for (int n = 1; n <= harmonics; ++n) {
        const double a = amplitude(n);
        if (a == 0.0) continue;
        for (int i = 0; i < kSize; ++i) wave[i] += a * std::sin(2.0 * M_PI * n * i / kSize);
    }
    // The tiny floor keeps the division below defined when every amplitude is zero.
    double peak = 1e-9;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    for (int i = 0; i < kSize; ++i) m_table[i] = static_cast<float>(wave[i] / peak);
    // Repeating the first sample lets at() interpolate from index kSize - 1 without wrapping.
    m_table[kSize] = m_table[0];
}

const Wavetable& WavetableSet::forFrequency(double frequency, double ceilingHz) {
    // 440 Hz under 16000 gives 36, before the m_maxHarmonics cap.
    const int harmonics = std::clamp(static_cast<int>(ceilingHz / std::max(frequency, 1.0)), 1, m_maxHarmonics);
    auto it = m_tables.find(harmonics);
    if (it == m_tables.end()) it = m_tables.emplace(harmonics, Wavetable(harmonics, m_amplitude)).first;
    return it->second;
}
