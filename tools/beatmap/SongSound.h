// How one song is played: the General MIDI instruments of its melody, accompaniment, bass and held notes,
// its drum pattern and kit, and its mix, read from the "sound" object of its beatmap source (a key the
// game ignores). Each song has its own band, so a march is brass and drums and a nocturne a piano; a source
// without one gets its type's plain arrangement.
#pragma once

#include <string>
#include <vector>

struct SongSound {
    enum class Drums { None, Pulse, Backbeat, Four, Waltz, Shuffle, March, Folk, Habanera, Jig };

    /// A General MIDI program (0-127) by its name in the sources; -1 means none.
    int lead = 0;
    int accompaniment = 0;
    int bass = -1;    // the accompaniment's notes below G3; -1 leaves them to the accompaniment
    int hold = 48;    // long mode: the layer under a held block
    int attack = -1;  // a soft plucked double of the melody, for instruments that speak slowly
    Drums drums = Drums::Pulse;
    int kit = 0;  // General MIDI drum kit (bank 128 program)
    float leadGain = 0.8f;
    float accompanimentGain = 0.35f;
    float bassGain = 0.45f;
    float drumGain = 1.0f;
    float reverb = 0.2f;
    float leadPan = 0.12f;
    float accompanimentPan = -0.25f;
    int accompanimentOctave = 0;  // octaves the second track is moved (-1, 0 or 1)

    /// The plain arrangement of a song type (the band of a song without a "sound" object).
    static SongSound ofType(int songType);
    /// The source's "sound" object over the type's defaults; unknown names are errors (`error` says which).
    static bool fromSource(const std::string& json, int songType, SongSound* out, std::string* error);
    /// The instrument names a source may use, with their programs.
    static const std::vector<std::pair<std::string, int>>& instruments();
    /// True for instruments whose sound builds up slowly (bowed, blown, sustained), which may not carry a
    /// melody without an attack double.
    static bool speaksSlowly(int program);
};
