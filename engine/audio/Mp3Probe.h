// Tells a whole MPEG audio file from anything else that may arrive under an ".mp3" name (an HTML error page,
// a body cut short, a file with a hole of zeros): it must open with an ID3v2 tag or a frame header, its frames
// must follow each other without a gap to the end, and when its first frame announces the stream's length (a
// Xing/Info or VBRI header) the frames and bytes present must be what it announces.
// Pure functions of the bytes; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Mp3Probe {
public:
    /// What a stream says of its own length in the header frame an encoder writes first.
    struct Announcement {
        bool found = false;  // a Xing, Info or VBRI header is in the first frame
        bool hasFrames = false, hasBytes = false;
        uint32_t frames = 0;  // the audio frames after the header frame
        uint32_t bytes = 0;   // the stream from the header frame to the end of the last frame
        size_t headerFrameAt = 0;
    };

    enum class Verdict {
        Refused,
        /// Frames follow each other to the end, but nothing in the file says where its end should be, so a
        /// file cut on a frame boundary passes too.
        Contiguous,
        /// The file announced its length and holds exactly that: it is proven whole by its own bytes.
        ProvenWhole,
    };

    /// The announcement of the stream's first frame (after any ID3v2 tag); `found` is false when there is none.
    static Announcement readAnnouncement(const std::string& bytes);
    /// The whole check: Refused with the reason in `reason`, else how sure it is (and `reason` left empty).
    static Verdict check(const std::string& bytes, std::string& reason);
    /// check() on a regular file of at most kMaxFileBytes; the one check for a song file wherever it comes
    /// from (a download, the song folder at start, an import).
    static Verdict checkFile(const std::string& path, std::string& reason);

    /// check() is not Refused.
    static bool isWholeMp3(const std::string& bytes, std::string& reason);
    static bool isWholeMp3File(const std::string& path, std::string& reason);

    /// The decoder reads the announced byte count as a guide for seeking and lets it be off by 1 %.
    static constexpr double kByteTolerance = 0.01;
    static constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;
};

}  // namespace engine
