// Renders a beatmap's two tracks at the catalogue tempo through a General MIDI SoundFont: the melody on the
// main track, the accompaniment on the second, drums from the meter, each by the song's own band
// (SongSound); then sox's room and compressor, and one loudness for every song.
#pragma once

#include <string>

#include "StereoBuffer.h"

class SongRenderer {
public:
    /// The integrated loudness every song is mixed to (EBU R128).
    static constexpr double kSongLufs = -16.0;
    /// Seconds after the end of the last token that the audio runs on (half a beat, faded out).
    static double tailSeconds(int bpm) { return 30.0 / bpm; }
    /// Length of the beatmap in seconds: where the longer track's cursor ends, rests included.
    static bool beatmapSeconds(const std::string& json, int bpm, double* seconds);
    /// False with `error` set when the beatmap does not parse or the tempo is not positive.
    static bool render(const std::string& json, int bpm, int songType, StereoBuffer* out, std::string* error);
};
