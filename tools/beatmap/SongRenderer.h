// Renders a beatmap's two tracks at the catalogue tempo: the melody on the main track, the
// accompaniment on the second, drums from the meter, each in the song's own sound (SongSound), then room,
// level and limiter.
#pragma once

#include <string>

#include "StereoBuffer.h"

class SongRenderer {
public:
    /// Seconds after the end of the last token that the audio runs on (half a beat, faded out).
    static double tailSeconds(int bpm) { return 30.0 / bpm; }
    /// Length of the beatmap in seconds: where the longer track's cursor ends, rests included.
    static bool beatmapSeconds(const std::string& json, int bpm, double* seconds);
    /// False with `error` set when the beatmap does not parse or the tempo is not positive.
    static bool render(const std::string& json, int bpm, int songType, StereoBuffer* out, std::string* error);
};
