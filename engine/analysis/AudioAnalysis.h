#pragma once
// What the analysis of one piece of music found: its loudness, its beats (downbeats marked), its onsets and its
// held notes. Every time is in seconds from the first sample, every list in time order.

#include <vector>

namespace engine {
namespace analysis {

struct Beat {
    double time = 0.0;
    /// The first beat of a bar, where the tracker found bars.
    bool downbeat = false;
    /// How strongly the music marks this beat, 0 to 1 within the song.
    float strength = 0.0f;
};

struct Onset {
    double time = 0.0;
    /// 0 to 1 within the song.
    float strength = 0.0f;
};

/// A note or chord held from `start` to `end`.
struct Sustain {
    double start = 0.0;
    double end = 0.0;
};

struct AudioAnalysis {
    double seconds = 0.0;
    /// Integrated loudness (EBU R128), in LUFS.
    double loudnessLufs = 0.0;
    /// Gain in dB that brings the music to the reference loudness the caller asked for.
    double gainDb = 0.0;
    /// The median tempo in beats per minute; the beats themselves follow any change of tempo.
    double bpm = 0.0;
    std::vector<Beat> beats;
    std::vector<Onset> onsets;
    std::vector<Sustain> sustains;
};

}  // namespace analysis
}  // namespace engine
