#pragma once
// Decodes a song file (MP3, Ogg Vorbis, Opus, FLAC, WAV) into one channel at a fixed rate for analysis, and
// refuses what is not music a player could import: too big, too long, too short, silent or not audio at all.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/analysis/DecodedAudio.h"

namespace engine {
namespace analysis {

enum class DecodeStatus {
    Ok,
    NotAudio,    // no decoder knows the file
    Unreadable,  // missing, a folder, or a read failed
    Corrupt,     // a known format that breaks off or fails to decode
    TooBig,      // more bytes than the limit
    TooLong,     // more seconds than the limit
    TooShort,    // fewer seconds than the limit
    Silent,      // no sound above the silence floor
    Cancelled,   // the caller's cancel flag was raised
};

/// A short English name of a status for logs ("not an audio file", "too long", ...).
const char* describe(DecodeStatus status);

struct DecodeLimits {
    uint64_t maxBytes = 60ull * 1024 * 1024;
    double maxSeconds = 20.0 * 60.0;
    double minSeconds = 20.0;
};

/// Called now and then with the share done, 0 to 1.
using ProgressFn = std::function<void(float)>;

class AudioDecoder {
public:
    /// The rate every file is brought to.
    static constexpr int kSampleRate = 22050;

    /// Decodes `path` into `out`. Safe to call from a worker thread; `cancel` (may be null) is polled often.
    static DecodeStatus decodeFile(const std::string& path, DecodedAudio& out, const DecodeLimits& limits = {},
                                   const ProgressFn& progress = {}, const std::atomic<bool>* cancel = nullptr);
};

}  // namespace analysis
}  // namespace engine
