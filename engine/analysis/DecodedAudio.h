#pragma once
// A piece of music decoded for analysis: one channel of float samples at a fixed rate, and what the file was.

#include <string>
#include <vector>

namespace engine {
namespace analysis {

struct DecodedAudio {
    /// Samples per second of `mono` (the decoder resamples every file to one rate).
    int sampleRate = 0;
    /// The channels averaged, full scale ±1.
    std::vector<float> mono;
    /// Length of the music in seconds.
    double seconds = 0.0;
    /// The container and codec that were found: "mp3", "ogg", "opus", "flac" or "wav".
    std::string format;
    /// The file's own rate and channel count, before the downmix.
    int sourceRate = 0;
    int sourceChannels = 0;
};

}  // namespace analysis
}  // namespace engine
