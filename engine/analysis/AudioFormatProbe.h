#pragma once
// Tells an audio file's format from its first bytes, never from its name: WAV, FLAC, Ogg Vorbis, Opus or MPEG
// audio, and whether an Ogg file's last page is whole (a cut file's is not).

#include <cstdio>
#include <string>

namespace engine {
namespace analysis {

enum class AudioFormat { Unknown, Wav, Flac, Vorbis, Opus, Mp3 };

struct ProbeResult {
    AudioFormat format = AudioFormat::Unknown;
    /// MPEG audio: the first frame counts the stream's frames (an Info, Xing or VBRI tag).
    bool mp3LengthTag = false;
    /// Why an Ogg or RIFF file is still refused (another codec inside), for the log.
    std::string note;
};

class AudioFormatProbe {
public:
    /// Reads the head of `file` (rewinds it first).
    static ProbeResult probe(std::FILE* file);
    /// An Ogg file ends on a whole page that closes its stream.
    static bool oggEndsCleanly(std::FILE* file);
};

}  // namespace analysis
}  // namespace engine
