// Charts analysed music into the game's own beatmap: pillars on the analysed beats and onsets, on a grid of
// ticks at the song's SongBpm, in three difficulties. Integer arithmetic on the grid once the times are
// quantised, so the same analysis gives the same chart on every machine.
#pragma once

#include <string>
#include <vector>

#include "engine/analysis/AudioAnalysis.h"

class MyMusicCharter {
public:
    enum Difficulty { Easy = 0, Normal = 1, Hard = 2 };

    /// A pillar landing at `tick`; a hold when `holdTicks` is over one unit (16 ticks).
    struct Pillar {
        long long tick = 0;
        long long holdTicks = 0;
    };

    struct Chart {
        std::vector<Pillar> pillars;
        /// The Base64 beatmap text the run loads.
        std::string beatmap;
    };

    /// Ticks per unit, units per beat: one unit is 30 / SongBpm seconds.
    static constexpr int kTicksPerUnit = 16;
    static constexpr int kTicksPerBeat = 2 * kTicksPerUnit;
    /// The first pillar must be seen coming: it flies for as long as its beat is away.
    static constexpr double kFirstPillarSeconds = 1.5;
    /// The shortest gap the ball can jump: the jump's final drop needs four frames, its set-up one more.
    static constexpr double kMinGapSeconds = 5.0 / 60.0;
    /// The longest hold, in beats.
    static constexpr int kMaxHoldBeats = 4;

    /// The song's SongBpm: the analysed tempo rounded, kept to 40 to 240 (halved or doubled into it);
    /// 0 when the analysis found no tempo.
    static int songBpm(const engine::analysis::AudioAnalysis& analysis);
    /// `seconds` on the grid of `bpm`, rounded to the nearest tick.
    static long long toTick(double seconds, int bpm);
    static double toSeconds(long long tick, int bpm);

    /// The pillars of one difficulty, in time order.
    static std::vector<Pillar> place(const engine::analysis::AudioAnalysis& analysis, int bpm, Difficulty difficulty);
    /// The beatmap text of `pillars`: one main track of notes and rests, an empty second track.
    static std::string beatmap(const std::vector<Pillar>& pillars);
    static Chart chart(const engine::analysis::AudioAnalysis& analysis, int bpm, Difficulty difficulty);

    /// The duration letters of `ticks` ("J" for 32, "QQK" for 1040).
    static std::string durationLetters(long long ticks);
};
