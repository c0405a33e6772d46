/*
 * Scores estimated beats against true ones: both lists are cut at the skip time, paired by walking
 * them side by side, then reduced to precision, recall, tempo and offsets. The walk and the binary
 * searches need times in ascending order, which readBeats enforces for lists read from a file.
 * Figures that an empty list leaves undefined stay 0.
 */
#include "BeatScore.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// A beat exactly at `skip` is kept.
std::vector<double> after(const std::vector<double>& beats, double skip) {
    return std::vector<double>(std::lower_bound(beats.begin(), beats.end(), skip), beats.end());
}

// The median shrugs off a missed beat: intervals 0.5, 0.5, 1.0, 0.5 still give 0.5 s, so 120 BPM.
// Repeated times can make the median 0, which yields 0 instead of a division by zero.
double bpmOf(const std::vector<double>& beats) {
    if (beats.size() < 2) return 0.0;
    std::vector<double> intervals;
    for (size_t i = 1; i < beats.size(); ++i) intervals.push_back(beats[i] - beats[i - 1]);
    const double ibi = BeatScore::median(intervals);
    return ibi > 0.0 ? 60.0 / ibi : 0.0;
}

// Only the neighbours on either side of `t` can be nearest: for 1.0 and 2.0, t = 1.4 gives
// min(0.6, 0.4). An empty list would give infinity, so evaluate calls this only when true beats
// exist.
double nearestDistance(const std::vector<double>& sorted, double t) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), t);
    double best = INFINITY;
    if (it != sorted.end()) best = *it - t;
    if (it != sorted.begin()) best = std::min(best, t - *(it - 1));
    return best;
}

}  // namespace

double BeatScore::median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2) return upper;
    // nth_element leaves nothing greater than `upper` before `mid`, so the largest value there is
    // the lower middle one: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
    return (*std::max_element(values.begin(), values.begin() + static_cast<long>(mid)) + upper) / 2.0;
}

BeatScore BeatScore::evaluate(const std::vector<double>& estimatedAll, const std::vector<double>& truthAll,
                              const BeatScoreOptions& options) {
    BeatScore s;
    const std::vector<double> est = after(estimatedAll, options.skipSeconds);
    const std::vector<double> ref = after(truthAll, options.skipSeconds);
    s.estimated = static_cast<int>(est.size());
    s.truth = static_cast<int>(ref.size());
    // With one tolerance for every beat and both lists in time order, pairing each beat with the earliest
    // unpaired one in reach is a largest one-to-one matching: no pairing can do better.
    for (size_t i = 0, j = 0; i < est.size() && j < ref.size();) {
        if (std::fabs(est[i] - ref[j]) <= options.tolerance) {
            ++s.matched;
            ++i;
            ++j;
        } else if (est[i] < ref[j]) {
            // Later true beats are no nearer, so this estimate can no longer match.
            ++i;
        } else {
            ++j;
        }
    }
    if (s.estimated > 0) s.precision = static_cast<double>(s.matched) / s.estimated;
    if (s.truth > 0) s.recall = static_cast<double>(s.matched) / s.truth;
    if (s.precision + s.recall > 0.0) s.fMeasure = 2.0 * s.precision * s.recall / (s.precision + s.recall);

    s.estimatedBpm = bpmOf(est);
    s.trueBpm = bpmOf(ref);
    if (s.trueBpm > 0.0 && s.estimatedBpm > 0.0) {
        s.tempoError = s.estimatedBpm / s.trueBpm - 1.0;
        // An estimate of 123 against 120 is off by 0.025 and fails the default share of 0.02; so
        // does a doubled tempo, with an error of 1.
        s.tempoWithin = std::fabs(s.tempoError) <= options.tempoShare;
    }
    if (!ref.empty()) {
        for (double t : est) s.offsets.push_back(nearestDistance(ref, t));
    }
    s.medianOffset = median(s.offsets);
    return s;
}

bool BeatScore::readBeats(const std::string& path, std::vector<double>* beats, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    beats->clear();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        double t = 0.0;
        // Equal times pass; only a step back is refused. Beats read before a bad line stay in the
        // list.
        if (!(fields >> t) || !std::isfinite(t) || (!beats->empty() && t < beats->back())) {
            *error = path + ":" + std::to_string(n) + ": not a beat time in order: " + line;
            return false;
        }
        beats->push_back(t);
    }
    return true;
}
