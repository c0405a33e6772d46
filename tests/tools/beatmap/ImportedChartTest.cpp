// The charts made of a player's song pass the same checks as the shipped beatmaps: every pillar can be jumped
// to, the first one seen coming, every hold waited out before the next jump, and the run reads them whole.
#include <gtest/gtest.h>

#include <string>

#include "BeatmapSource.h"
#include "BeatmapValidator.h"
#include "data/MyMusicCharter.h"

using engine::analysis::AudioAnalysis;

TEST(ImportedChartTest, EveryDifficultyOfAnAwkwardSongValidatesInTheLongMode) {
    // Beats from the first sample, a tempo change half-way, a tracker's double beat, held notes of every
    // length, and onsets crowding the beats.
    AudioAnalysis a;
    a.seconds = 70;
    a.bpm = 131;
    double t = 0.0;
    for (int i = 0; t < 68.0; ++i) {
        a.beats.push_back({t, i % 4 == 0, i % 3 == 0 ? 0.9f : 0.4f});
        if (i == 40) a.beats.push_back({t + 0.03, false, 0.9f});
        t += t < 30.0 ? 0.46 : 0.52;
    }
    for (double o = 0.1; o < 68.0; o += 0.13) a.onsets.push_back({o, 0.8f});
    for (size_t i = 5; i < a.beats.size(); i += 10) {
        const double s = a.beats[i].time + 0.01 * static_cast<double>(i % 3);
        a.sustains.push_back({s, s + 0.3 * static_cast<double>(i % 11)});
    }

    ValidationOptions options;
    options.longMode = true;
    options.bpm = MyMusicCharter::songBpm(a);
    for (MyMusicCharter::Difficulty d :
         {MyMusicCharter::Difficulty::Easy, MyMusicCharter::Difficulty::Normal, MyMusicCharter::Difficulty::Hard}) {
        const MyMusicCharter::Chart chart = MyMusicCharter::chart(a, options.bpm, d);
        const ValidationReport report = BeatmapValidator::validate(beatmapJsonOf(chart.beatmap), options);
        EXPECT_TRUE(report.ok()) << "difficulty " << d << ":\n" << report.text();
        EXPECT_EQ(report.events, static_cast<int>(chart.pillars.size()));
        if (d != MyMusicCharter::Difficulty::Easy) {
            EXPECT_GT(report.heldBlocks, 0) << "difficulty " << d;
        }
    }
}
