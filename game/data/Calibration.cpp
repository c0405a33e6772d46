/*
 * Reduces each tap to its signed distance from the nearest grid beat, then takes the median on
 * request.
 */
#include "data/Calibration.h"

#include <algorithm>
#include <cmath>

Calibration::Calibration(double firstBeat, double period) : m_firstBeat(firstBeat), m_period(period) {}

bool Calibration::addTap(double time) {
    if (m_period <= 0 || time < m_firstBeat - m_period / 2) return false;
    // First beat 1.0, period 0.6: a tap at 1.95 rounds 1.58 to beat 2 (2.2), storing -0.25.
    double beat = std::round((time - m_firstBeat) / m_period);
    m_offsets.push_back(time - (m_firstBeat + beat * m_period));
    return true;
}

int Calibration::medianOffsetMs() const {
    if (m_offsets.empty()) return 0;
    std::vector<double> sorted = m_offsets;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    // An even count averages the middle two.
    double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    return static_cast<int>(std::lround(median * 1000));
}
