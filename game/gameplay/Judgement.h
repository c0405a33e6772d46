// The arithmetic of judging a landing, apart from the nodes: the judgement from the two reference points,
// the streak, what a miss costs, and the progress bar's share and stars. Pure functions.
#pragma once

class Judgement {
public:
    enum Kind { kPerfect = 0, kGood = 1, kMiss = 2 };

    /// Perfect within this distance of the pillar's centre, both ends included.
    static constexpr float kPerfectReach = 68.0f;
    /// The good zone of a pillar without its "sp" layer.
    static constexpr float kZoneWithoutSp = 100.0f;

    /// `blockCentre` and `ballPoint` are world x; `zoneWidth` is the width of the good zone.
    static Kind judge(float blockCentre, float ballPoint, float zoneWidth);

    /// The streak after `judgement`: one longer when it repeats the previous judgement, else 1.
    static int nextStreak(int judgement, int lastJudgement, int streak) {
        return judgement == lastJudgement ? streak + 1 : 1;
    }

    /// A miss with `lives` left: whether it takes a life (long mode only) and whether play goes on.
    struct Miss {
        bool takesLife;
        bool goesOn;
    };
    static Miss miss(bool longMode, int lives);

    /// The progress bar's value: the passed share of the song, 0 without events.
    static float progress(int passed, int blockCount, float progressFull);
    /// The star a progress `g` earns on top of `stars` (at most one a call), or 0.
    static int newStar(int stars, float g, float progressFull);
};
