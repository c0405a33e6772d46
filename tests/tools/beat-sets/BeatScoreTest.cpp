// The beat tracker's score: one-to-one matching within the tolerance, the skipped opening, the tempo from
// the median interval and the distance to the nearest true beat.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BeatScore.h"
#include "tests/engine/TempDir.h"

namespace {

// Beats every `ibi` seconds from `from`, shifted by `shift`, up to `to`.
std::vector<double> grid(double ibi, double shift = 0.0, double from = 0.0, double to = 30.0) {
    std::vector<double> out;
    for (double t = from; t < to - 1e-9; t += ibi) out.push_back(t + shift);
    return out;
}

struct Case {
    const char* name;
    std::vector<double> estimated;
    double f, precision, recall;
};

TEST(BeatScore, MatchesBeatsOneToOneWithinTheTolerance) {
    const std::vector<double> truth = grid(0.5);  // 120 BPM; 50 beats after the first 5 s
    std::vector<double> doubledNearby;
    for (double t : truth) {
        doubledNearby.push_back(t);
        doubledNearby.push_back(t + 0.03);  // both within reach of one true beat: only one may take it
    }
    const Case cases[] = {
        {"exact", truth, 1.0, 1.0, 1.0},
        {"late by 69 ms", grid(0.5, 0.069), 1.0, 1.0, 1.0},
        {"late by 71 ms", grid(0.5, 0.071), 0.0, 0.0, 0.0},
        {"off the beat", grid(0.5, 0.25), 0.0, 0.0, 0.0},
        {"twice the tempo", grid(0.25), 2.0 / 3.0, 0.5, 1.0},
        {"half the tempo", grid(1.0), 2.0 / 3.0, 1.0, 0.5},
        {"two beats on each true beat", doubledNearby, 2.0 / 3.0, 0.5, 1.0},
        {"nothing", {}, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const BeatScore s = BeatScore::evaluate(c.estimated, truth);
        EXPECT_NEAR(s.fMeasure, c.f, 1e-9) << c.name;
        EXPECT_NEAR(s.precision, c.precision, 1e-9) << c.name;
        EXPECT_NEAR(s.recall, c.recall, 1e-9) << c.name;
    }
}

TEST(BeatScore, FindsTheLargestMatchingWhereTheNearestPairingWouldLoseOne) {
    // 10.06 is nearer 10.1, but taking it there leaves 10.13 with nothing; paired in order both match.
    const BeatScore s = BeatScore::evaluate({10.06, 10.13}, {10.0, 10.1});
    EXPECT_EQ(s.matched, 2);
    EXPECT_DOUBLE_EQ(s.fMeasure, 1.0);
}

TEST(BeatScore, LeavesOutTheFirstFiveSecondsOfBothLists) {
    std::vector<double> estimated = grid(0.37, 0.0, 0.0, 5.0);  // a wrong tempo while the tracker locks on
    for (double t : grid(0.5, 0.0, 5.0)) estimated.push_back(t);
    const BeatScore s = BeatScore::evaluate(estimated, grid(0.5));
    EXPECT_DOUBLE_EQ(s.fMeasure, 1.0);
    EXPECT_EQ(s.truth, 50);
    EXPECT_EQ(s.estimated, 50);
}

TEST(BeatScore, TakesTheTempoFromTheMedianIntervalAndTheOffsetFromTheNearestTrueBeat) {
    const std::vector<double> truth = grid(0.5, 0.0, 0.0, 60.0);
    const BeatScore faster = BeatScore::evaluate(grid(0.5 / 1.015, 0.0, 0.0, 60.0), truth);
    EXPECT_NEAR(faster.estimatedBpm, 120.0 * 1.015, 1e-6);
    EXPECT_NEAR(faster.tempoError, 0.015, 1e-9);
    EXPECT_TRUE(faster.tempoWithin);
    EXPECT_FALSE(BeatScore::evaluate(grid(0.5 / 1.025, 0.0, 0.0, 60.0), truth).tempoWithin);
    EXPECT_FALSE(BeatScore::evaluate(grid(0.25, 0.0, 0.0, 60.0), truth).tempoWithin);

    // a tracker on the off-beat is half a beat from every true beat however right its tempo
    const BeatScore offBeat = BeatScore::evaluate(grid(0.5, 0.25, 0.0, 60.0), truth);
    EXPECT_TRUE(offBeat.tempoWithin);
    EXPECT_NEAR(offBeat.medianOffset, 0.25, 1e-9);
    EXPECT_NEAR(BeatScore::evaluate(grid(0.5, -0.012, 0.0, 60.0), truth).medianOffset, 0.012, 1e-9);

    // one beat is no tempo
    const BeatScore lone = BeatScore::evaluate({10.0}, truth);
    EXPECT_EQ(lone.estimatedBpm, 0.0);
    EXPECT_FALSE(lone.tempoWithin);
}

TEST(BeatScore, ReadsBeatsFilesAndRefusesBrokenOnes) {
    TempDir dir{"korvane-beat-score"};
    const auto write = [&](const std::string& text) {
        const std::string path = dir.path() + "/a.beats";
        std::ofstream(path) << text;
        return path;
    };
    std::vector<double> beats;
    std::string error;
    ASSERT_TRUE(BeatScore::readBeats(write("# made by hand\n0.5 1\n\n1.0\r\n1.5\n"), &beats, &error)) << error;
    EXPECT_EQ(beats, (std::vector<double>{0.5, 1.0, 1.5}));

    for (const char* bad : {"0.5\n0.4\n", "0.5\nbeat\n", "nan\n"}) {
        EXPECT_FALSE(BeatScore::readBeats(write(bad), &beats, &error)) << bad;
        EXPECT_NE(error.find("a.beats:"), std::string::npos) << error;
    }
    EXPECT_FALSE(BeatScore::readBeats(dir.path() + "/missing.beats", &beats, &error));
}

}  // namespace
