// What one run's landings say about the player's skill: how many were perfect, good and missed, the
// longest unbroken row of perfect landings, and the accuracy over the song that these make.
// A plain value; the gameplay layer fills it, the result screen and the stored records read it.
#pragma once

class RunTally {
public:
    /// One judged landing: 0 perfect, 1 good, 2 miss (the gameplay's judgement numbers).
    void add(int judgement);

    int getPerfect() const { return m_perfect; }
    int getGood() const { return m_good; }
    int getMiss() const { return m_miss; }
    /// The longest row of perfect landings with nothing else between them.
    int getLongestStreak() const { return m_longestStreak; }

    /// Tenths of a per cent (0 to 1000) of the song's `blockCount` blocks: a perfect landing counts whole,
    /// a good one half; a block never reached counts as nothing. 0 for a song without blocks.
    int accuracyPermille(int blockCount) const;
    /// Every block of the song passed and none of them missed (a revival forgives a miss, not its count).
    bool isFullCombo(int passed, int blockCount) const;

    /// The same counts restored from a stored summary (the streak in progress is not kept).
    static RunTally fromCounts(int perfect, int good, int miss, int longestStreak);

private:
    int m_perfect = 0;
    int m_good = 0;
    int m_miss = 0;
    int m_streak = 0;
    int m_longestStreak = 0;
};
