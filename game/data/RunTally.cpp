/*
 * Counts judged landings one by one and derives an accuracy and a full-combo verdict from the
 * counts.
 */
#include "data/RunTally.h"

#include <algorithm>

void RunTally::add(int judgement) {
    switch (judgement) {
        case 0:
            ++m_perfect;
            m_longestStreak = std::max(m_longestStreak, ++m_streak);
            return;
        case 1:
            ++m_good;
            break;
        default:
            ++m_miss;
            break;
    }
    // Only good and miss get here; a perfect landing returns above with its streak grown.
    m_streak = 0;
}

int RunTally::accuracyPermille(int blockCount) const {
    if (blockCount <= 0) return 0;
    // Half points for good landings, in whole tenths of a per cent, rounded to the nearest.
    const long long points = 2LL * m_perfect + m_good;
    // Adding blockCount, half the divisor, rounds to nearest: 2 perfect of 3 blocks give (4000 +
    // 3) / 6 = 667.
    const long long permille = (points * 1000 + blockCount) / (2LL * blockCount);
    // Restored counts may exceed blockCount, so the result is capped.
    return static_cast<int>(std::clamp(permille, 0LL, 1000LL));
}

bool RunTally::isFullCombo(int passed, int blockCount) const {
    return blockCount > 0 && passed >= blockCount && m_miss == 0;
}

RunTally RunTally::fromCounts(int perfect, int good, int miss, int longestStreak) {
    RunTally tally;
    tally.m_perfect = std::max(0, perfect);
    tally.m_good = std::max(0, good);
    tally.m_miss = std::max(0, miss);
    tally.m_longestStreak = std::max(0, longestStreak);
    return tally;
}
