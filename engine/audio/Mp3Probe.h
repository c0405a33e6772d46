// Tells an MPEG audio file from anything else that may arrive under an ".mp3" name (an HTML error page, a
// body cut short): it must open with an ID3v2 tag or a frame header, and its frames must chain to the end.
// Pure functions of the bytes; any thread.
#pragma once

#include <string>

namespace engine {

class Mp3Probe {
public:
    /// True when `bytes` hold a whole MPEG audio stream: an optional ID3v2 tag, frames that follow each other
    /// to the end (junk between frames is skipped), then at most an ID3v1 or APE tag. Otherwise false with
    /// the reason in `reason`.
    static bool isWholeMp3(const std::string& bytes, std::string& reason);
    /// isWholeMp3 on a file's contents; usable as a download's content check.
    static bool isWholeMp3File(const std::string& path, std::string& reason);
};

}  // namespace engine
