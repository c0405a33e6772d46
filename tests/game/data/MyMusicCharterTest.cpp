#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/BeatmapParser.h"
#include "data/MyMusicCharter.h"

using engine::analysis::AudioAnalysis;
using Difficulty = MyMusicCharter::Difficulty;

namespace {

// Beats every `period` seconds from `start` to `end`, the first of every four a downbeat, alternately
// strong and weak.
AudioAnalysis steadyBeats(double period, double start = 0.5, double end = 60.0) {
    AudioAnalysis a;
    a.seconds = end + 1.0;
    a.bpm = 60.0 / period;
    int i = 0;
    for (double t = start; t < end; t += period, ++i) a.beats.push_back({t, i % 4 == 0, i % 2 == 0 ? 0.9f : 0.3f});
    return a;
}

// What the run will spawn: the chart read back by the game's own parser at the song's tempo.
struct Spawned {
    double time;
    double lengthUnits;
};

std::vector<Spawned> spawned(const std::string& beatmap, int bpm) {
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(beatmap, 30.0f / static_cast<float>(bpm), &ok);
    EXPECT_TRUE(ok);
    std::vector<Spawned> out;
    for (const BlockAttribute* b : blocks) out.push_back({b->getBlockTime(), b->getBlockLength()});
    releaseBlockList(blocks);
    return out;
}

double tickSeconds(int bpm) {
    return 30.0 / bpm / MyMusicCharter::kTicksPerUnit;
}

}  // namespace

TEST(MyMusicCharterTest, SongBpmRoundsTheTempoIntoThePlayableRange) {
    const struct {
        double bpm;
        int expected;
    } cases[] = {{127.6, 128}, {128.4, 128}, {33.0, 66}, {300.0, 150}, {0.0, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        AudioAnalysis a;
        a.bpm = c.bpm;
        EXPECT_EQ(MyMusicCharter::songBpm(a), c.expected) << c.bpm;
    }
    // No tempo of its own: the beats' median spacing gives it.
    AudioAnalysis beatsOnly = steadyBeats(0.5);
    beatsOnly.bpm = 0;
    EXPECT_EQ(MyMusicCharter::songBpm(beatsOnly), 120);
}

TEST(MyMusicCharterTest, DurationLettersAreReadBackAsTheirTicks) {
    for (long long ticks : {1LL, 16LL, 17LL, 31LL, 511LL, 512LL, 1040LL, 4097LL}) {
        const NoteToken token = readNoteToken("c4[" + MyMusicCharter::durationLetters(ticks) + "]");
        EXPECT_EQ(token.ticks, ticks);
    }
}

// Every pillar lands on its own analysed time, to within half a tick, also where the tempo changes and where the
// chosen SongBpm is not the beats' tempo at all.
TEST(MyMusicCharterTest, NormalPutsAPillarOnEveryBeatFollowingTempoChanges) {
    AudioAnalysis a = steadyBeats(60.0 / 100, 2.0, 30.0);
    for (double t = a.beats.back().time + 0.5; t < 60.0; t += 0.5) a.beats.push_back({t, false, 0.5f});
    a.seconds = 61;
    a.bpm = 113;
    const int bpm = MyMusicCharter::songBpm(a);
    const std::vector<Spawned> blocks = spawned(MyMusicCharter::chart(a, bpm, Difficulty::Normal).beatmap, bpm);
    ASSERT_EQ(blocks.size(), a.beats.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_NEAR(blocks[i].time, a.beats[i].time, tickSeconds(bpm) / 2 + 1e-4) << i;
        EXPECT_LE(blocks[i].lengthUnits, 1.0) << "an ordinary pillar is never held";
    }
}

TEST(MyMusicCharterTest, PillarsKeepTheRunsRules) {
    AudioAnalysis a = steadyBeats(0.5, 0.2, 20.0);
    // A tracker's double beat 20 ms after a beat, and beats before the first pillar can be seen coming.
    a.beats.insert(a.beats.begin() + 10, {a.beats[9].time + 0.02, false, 0.9f});
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
        const std::vector<MyMusicCharter::Pillar> pillars = MyMusicCharter::place(a, 120, d);
        ASSERT_FALSE(pillars.empty());
        EXPECT_GE(MyMusicCharter::toSeconds(pillars.front().tick, 120), MyMusicCharter::kFirstPillarSeconds);
        for (size_t i = 1; i < pillars.size(); ++i)
            EXPECT_GE(MyMusicCharter::toSeconds(pillars[i].tick - pillars[i - 1].tick, 120),
                      MyMusicCharter::kMinGapSeconds)
                << "difficulty " << d << " pillar " << i;
    }
}

TEST(MyMusicCharterTest, EasyTakesStrongBeatsAtMostEverySecondBeat) {
    const AudioAnalysis a = steadyBeats(0.5, 2.0, 30.0);
    const std::vector<MyMusicCharter::Pillar> easy = MyMusicCharter::place(a, 120, Difficulty::Easy);
    ASSERT_GT(easy.size(), 10u);
    for (size_t i = 0; i < easy.size(); ++i) {
        const double t = MyMusicCharter::toSeconds(easy[i].tick, 120);
        const auto beat = static_cast<size_t>(std::lround((t - 2.0) / 0.5));
        EXPECT_GT(a.beats[beat].strength, 0.5f) << "a weak beat at " << t;
        if (i > 0) {
            EXPECT_GE(easy[i].tick - easy[i - 1].tick, 2 * MyMusicCharter::kTicksPerBeat);
        }
    }
    // Beats with no strong one among them still get a pillar now and then.
    AudioAnalysis flat = steadyBeats(0.5, 2.0, 30.0);
    for (auto& beat : flat.beats) beat = {beat.time, false, 0.2f};
    flat.beats[0].strength = 1.0f;
    EXPECT_GT(MyMusicCharter::place(flat, 120, Difficulty::Easy).size(), 10u);
}

TEST(MyMusicCharterTest, HardAddsStrongOnsetsBetweenBeatsWithRoomToJump) {
    AudioAnalysis a = steadyBeats(0.5, 2.0, 10.0);
    a.onsets = {{3.25, 0.9f}, {4.25, 0.2f}, {5.05, 0.9f}, {6.0, 0.9f}};
    const std::vector<MyMusicCharter::Pillar> normal = MyMusicCharter::place(a, 120, Difficulty::Normal);
    const std::vector<MyMusicCharter::Pillar> hard = MyMusicCharter::place(a, 120, Difficulty::Hard);
    // Only the strong onset half-way between beats is added: the weak one is left out, the one 50 ms after a
    // beat leaves no room, the one on a beat is that beat.
    ASSERT_EQ(hard.size(), normal.size() + 1);
    bool found = false;
    for (const auto& p : hard) found = found || p.tick == MyMusicCharter::toTick(3.25, 120);
    EXPECT_TRUE(found);
}

TEST(MyMusicCharterTest, ASustainedNoteBecomesAHoldThatEndsBeforeTheNextPillar) {
    AudioAnalysis a = steadyBeats(0.5, 2.0, 10.0);
    a.sustains = {{4.0, 5.3}, {7.0, 7.2}};
    const int bpm = 120;
    const std::vector<Spawned> blocks = spawned(MyMusicCharter::chart(a, bpm, Difficulty::Normal).beatmap, bpm);
    const double unit = 30.0 / bpm;
    int holds = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].lengthUnits <= 1.0) continue;
        ++holds;
        EXPECT_NEAR(blocks[i].time, 4.0, 1e-3);
        ASSERT_LT(i + 1, blocks.size());
        // The beats it covers are not pillars; the next pillar comes after the hold with a quarter beat of room.
        EXPECT_NEAR(blocks[i + 1].time, 5.5, 1e-3);
        EXPECT_LE(blocks[i].time + blocks[i].lengthUnits * unit, blocks[i + 1].time - 0.125 + 1e-3);
    }
    EXPECT_EQ(holds, 1) << "the note held for less than a beat is no hold";
}
