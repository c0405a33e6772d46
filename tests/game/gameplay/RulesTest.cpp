// The pure steps of spawning and judging, case by case.
#include <gtest/gtest.h>

#include "gameplay/Judgement.h"
#include "gameplay/SpawnRules.h"

namespace {

// Each range includes its lower gap limit: 1.89 units still takes the first range, while 1.9 takes
// the second, and 3.9 likewise opens the third. Beyond that the range stops growing.
TEST(SpawnRules, OffsetRangeFollowsTheGap) {
    struct Case {
        float gap, low, high;
    } cases[] = {{0, 0.08f, 0.15f},     {1.89f, 0.08f, 0.15f}, {1.9f, 0.15f, 0.25f},
                 {3.89f, 0.15f, 0.25f}, {3.9f, 0.25f, 0.40f},  {40, 0.25f, 0.40f}};
    for (const Case& c : cases) {
        SpawnRules::Range r = SpawnRules::offsetRange(c.gap);
        EXPECT_FLOAT_EQ(r.low, c.low) << c.gap;
        EXPECT_FLOAT_EQ(r.high, c.high) << c.gap;
    }
}

// Direction 0 adds the step and 1 subtracts it. A result outside 0.05 to 0.95 is replaced by the
// step taken the other way from the same start: 0.96 + 0.4 = 1.36 is out, so 0.96 - 0.4 = 0.56.
TEST(SpawnRules, NextXFlipsAtTheEdgesAndStaysInside) {
    struct Case {
        float last, d;
        int direction;
        float x;
    } cases[] = {
        {0.5f, 0.1f, 0, 0.6f},    // adds
        {0.5f, 0.1f, 1, 0.4f},    // subtracts
        {0.9f, 0.1f, 0, 0.8f},    // would pass 0.95: the other side
        {0.1f, 0.1f, 1, 0.2f},    // would pass 0.05: the other side
        {0.9f, 0.05f, 0, 0.95f},  // exactly 0.95 is inside
        {0.96f, 0.4f, 0, 0.56f},  // flipped
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SpawnRules::nextX(c.last, c.d, c.direction), c.x, 1e-6f) << c.last << " " << c.d;
    }
    EXPECT_FLOAT_EQ(SpawnRules::clampX(0.01f), 0.05f);
    EXPECT_FLOAT_EQ(SpawnRules::clampX(0.99f), 0.95f);
}

// The height is 0.06 H for each unit between the last spawn and the lead, held between 0.24 H and
// 0.4 H, and only then compared with the newest block. In the last row 5 - 6 = -1 s is -4 units,
// so the floor gives 307.2; the newest at 400 is higher, and the answer becomes 400 - 20 = 380.
TEST(SpawnRules, StartHeightHasAFloorACeilingAndFallsAtMostTwentyBelowTheNewest) {
    const float H = 1280, bpm = 120;  // a unit is 0.25 s
    struct Case {
        float lead, lastSpawn;
        bool hasNewest;
        float newest, h;
    } cases[] = {
        {2.0f, 0, false, 0, 0.4f * H},           // 8 units: 0.48 H, capped
        {1.0f, 0, false, 0, 0.24f * H},          // 4 units: exactly the floor
        {1.25f, 0, false, 0, 0.3f * H},          // 5 units
        {0.25f, 0, false, 0, 0.24f * H},         // below the floor
        {1.25f, 0, true, 500, 480},              // under the newest: 20 below it
        {1.25f, 0, true, 300, 0.3f * H},         // above the newest: kept
        {0.25f, 0, true, 0.24f * H, 0.24f * H},  // the floor equals the newest: kept
        {5.0f, 6.0f, true, 400, 380},            // a late song: negative, floor, then the fall rule
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SpawnRules::startHeight(c.lead, c.lastSpawn, bpm, H, c.hasNewest, c.newest), c.h, 1e-3f)
            << c.lead << " " << c.newest;
    }
}

// Flight time has a minimum of 0.1 s, so an event at time zero still has a flight. The other
// results convert with the 0.25 s unit: 4 units hold for 1.0 s, and a distance of 0.5 s between
// events is 2 units.
TEST(SpawnRules, FlightEndHoldAndGap) {
    EXPECT_FLOAT_EQ(SpawnRules::flightEnd(0), 0.1f);
    EXPECT_FLOAT_EQ(SpawnRules::flightEnd(2.5f), 2.5f);
    EXPECT_FLOAT_EQ(SpawnRules::holdSeconds(4, true, 120), 1.0f);
    EXPECT_FLOAT_EQ(SpawnRules::holdSeconds(4, false, 120), 0) << "only long mode holds";
    EXPECT_FLOAT_EQ(SpawnRules::holdSeconds(1, true, 120), 0) << "one unit is not held";
    EXPECT_FLOAT_EQ(SpawnRules::beatGap(1.5f, 1.0f, 120), 2.0f);
}

TEST(SpawnRules, SevenEventsGetTheirMarkersBlockByBlock) {
    using M = SpawnRules::Marker;
    const M expected[7] = {M::Plain, M::Diamond, M::Star, M::Diamond, M::Star, M::Diamond, M::Star};
    int stars = 0, diamonds = 0;
    for (int spawned = 1; spawned <= 7; ++spawned) {
        // The call gets the totals of the blocks before this one; they are raised only afterwards.
        // Raising them first would shift the whole sequence.
        M m = SpawnRules::marker(spawned, 7, 100, stars, diamonds);
        EXPECT_EQ(m, expected[spawned - 1]) << "block " << spawned;
        if (m == M::Star) ++stars;
        if (m == M::Diamond) ++diamonds;
    }
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(diamonds, 3) << "the 75 and 90 per cent diamonds are never placed";
    EXPECT_EQ(SpawnRules::marker(1, 0, 100, 0, 0), M::None) << "no events: no marker";
    EXPECT_EQ(SpawnRules::marker(100, 100, 100, 3, 5), M::Plain) << "everything placed";
}

// Perfect has a fixed reach of 68 either side and is tested before the zone: 68 is perfect even in
// a zone of 100, whose half is only 50. Good reaches half the zone, ends included, so 68.5 is good
// in 137 but a miss in 136.9.
TEST(Judgement, ZonesIncludeTheirEnds) {
    struct Case {
        float offset, zone;
        Judgement::Kind kind;
    } cases[] = {
        {0, 100, Judgement::kPerfect},     {68, 100, Judgement::kPerfect},  {-68, 100, Judgement::kPerfect},
        {68.5f, 140, Judgement::kGood},    {-70, 140, Judgement::kGood},    {68.5f, 137, Judgement::kGood},
        {68.5f, 136.9f, Judgement::kMiss}, {69, 100, Judgement::kMiss},     {-200, 393, Judgement::kMiss},
        {196.5f, 393, Judgement::kGood},   {196.6f, 393, Judgement::kMiss},
    };
    const float centre = 360;
    for (const Case& c : cases) {
        EXPECT_EQ(Judgement::judge(centre, centre + c.offset, c.zone), c.kind) << c.offset << " in " << c.zone;
    }
}

TEST(Judgement, StreakMissesAndStars) {
    // Perfect, good, good: streaks 1, 1, 2 (the first judgement after the start counts from 0 = perfect).
    int streak = 0, last = 0;
    int shown[3];
    const int judgements[3] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        // The same judgement as the last one adds to the streak and a different one restarts it at
        // 1, so the previous judgement must be replaced only after this call.
        streak = Judgement::nextStreak(judgements[i], last, streak);
        last = judgements[i];
        shown[i] = streak;
    }
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[1], 1);
    EXPECT_EQ(shown[2], 2);

    struct MissCase {
        bool longMode;
        int lives;
        bool takesLife, goesOn;
    } misses[] = {{false, 0, false, false}, {false, 3, false, false}, {true, 3, true, true},
                  {true, 2, true, true},    {true, 1, true, false},   {true, 0, false, false}};
    // The last life is still taken although the run ends with it. With no lives left nothing is
    // taken and the run ends, and normal mode ends on a miss whatever the count.
    for (const MissCase& c : misses) {
        Judgement::Miss m = Judgement::miss(c.longMode, c.lives);
        EXPECT_EQ(m.takesLife, c.takesLife) << c.longMode << " " << c.lives;
        EXPECT_EQ(m.goesOn, c.goesOn) << c.longMode << " " << c.lives;
    }

    // The answer is the number of the star just earned, or 0 for none. The first needs more than
    // 33 per cent; at full progress a run holding one star gets star 2, and star 3 takes another
    // call.
    EXPECT_EQ(Judgement::newStar(0, Judgement::progress(34, 100, 100), 100), 1);
    EXPECT_EQ(Judgement::newStar(0, Judgement::progress(33, 100, 100), 100), 0);
    EXPECT_EQ(Judgement::newStar(1, Judgement::progress(2, 2, 100), 100), 2) << "one star a call";
    EXPECT_EQ(Judgement::newStar(2, Judgement::progress(2, 2, 100), 100), 3);
    EXPECT_EQ(Judgement::newStar(3, 100, 100), 0);
    EXPECT_FLOAT_EQ(Judgement::progress(5, 0, 100), 0) << "no events";
}

}  // namespace
