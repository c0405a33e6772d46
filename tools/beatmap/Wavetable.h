// One cycle of a periodic wave built from harmonic amplitudes; band-limited by building one table per
// harmonic count, so high notes never alias.
#pragma once

#include <functional>
#include <map>
#include <vector>

class Wavetable {
public:
    static constexpr int kSize = 2048;

    /// `amplitude(n)` for harmonics 1..harmonics; the cycle is normalised to a peak of 1.
    Wavetable(int harmonics, const std::function<double(int)>& amplitude);
    /// `phase` in cycles, any value.
    float at(double phase) const {
        const double p = (phase - static_cast<double>(static_cast<long long>(phase))) * kSize;
        const int i = static_cast<int>(p);
        const float f = static_cast<float>(p - i);
        return m_table[i] + (m_table[i + 1] - m_table[i]) * f;
    }

private:
    std::vector<float> m_table;
};

/// Tables of one timbre by harmonic count, built on first use.
class WavetableSet {
public:
    WavetableSet(int maxHarmonics, std::function<double(int)> amplitude)
        : m_maxHarmonics(maxHarmonics), m_amplitude(std::move(amplitude)) {}
    /// The table for a note of `frequency` Hz, with harmonics up to `ceilingHz`.
    const Wavetable& forFrequency(double frequency, double ceilingHz = 16000.0);

private:
    int m_maxHarmonics;
    std::function<double(int)> m_amplitude;
    std::map<int, Wavetable> m_tables;
};
