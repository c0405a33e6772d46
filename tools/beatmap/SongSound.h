// How one song is played: its melody and accompaniment voices, drum pattern and mix, read from the
// "sound" object of its beatmap source (a key the game ignores). Each song has its own, so two songs of
// a type are told apart within a few seconds; a source without one gets its type's plain arrangement.
#pragma once

#include <string>

struct SongSound {
    enum class Voice { Saw, Hollow, Piano, Bell, Pluck, Pad };
    enum class Drums { None, Pulse, Backbeat, Four, Waltz, Shuffle, March };

    Voice lead = Voice::Saw;
    Voice accompaniment = Voice::Pluck;
    Drums drums = Drums::Pulse;
    float leadGain = 0.75f;
    float accompanimentGain = 0.3f;
    float drumGain = 1.0f;
    float reverb = 0.18f;
    float leadPan = 0.12f;
    float accompanimentPan = -0.25f;
    int accompanimentOctave = 0;  // octaves the second track is moved (-1, 0 or 1)

    /// The plain arrangement of a song type (the look of a song without a "sound" object).
    static SongSound ofType(int songType);
    /// The source's "sound" object over the type's defaults; unknown names are errors (`error` says which).
    static bool fromSource(const std::string& json, int songType, SongSound* out, std::string* error);
};
