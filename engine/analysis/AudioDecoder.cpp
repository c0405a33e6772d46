/*
 * Decodes one song file to mono samples at the analysis rate, putting the cheap refusals before
 * the costly ones. The file's size is checked first, then its format by content, then its framing
 * where the format needs it, and only then is a decoder opened. Blocks flow from the decoder
 * through the resampler into one growing buffer, while source frames are counted to enforce the
 * length limits. Checks that need the whole stream, such as completeness, damage and silence,
 * follow the loop. The output is filled only after all of them pass, so a refused or cancelled
 * file leaves it empty.
 */
#include "engine/analysis/AudioDecoder.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "engine/analysis/AudioFormatProbe.h"
#include "engine/analysis/FlacDecoder.h"
#include "engine/analysis/Mp3Decoder.h"
#include "engine/analysis/OpusDecoder.h"
#include "engine/analysis/StreamResampler.h"
#include "engine/analysis/VorbisDecoder.h"
#include "engine/analysis/WavDecoder.h"
#include "engine/audio/Mp3Probe.h"
#include "engine/base/Log.h"

namespace engine {
namespace analysis {

namespace {

/// No sample of any channel above -60 dBFS: silence, or noise too faint to chart.
constexpr float kSilenceFloor = 0.001f;
/// A few damaged frames a decoder skips are forgiven; more mean a broken file.
constexpr int kMaxRecoveredErrors = 8;

// The empty name never reaches a caller's result, because decodeFile refuses an unknown format
// long before it fills in the name.
const char* formatName(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav:
            return "wav";
        case AudioFormat::Flac:
            return "flac";
        case AudioFormat::Vorbis:
            return "ogg";
        case AudioFormat::Opus:
            return "opus";
        case AudioFormat::Mp3:
            return "mp3";
        case AudioFormat::Unknown:
            break;
    }
    return "";
}

// Null comes back only for an unknown format, which decodeFile has to rule out first since it uses
// the decoder without a check.
std::unique_ptr<SourceDecoder> makeDecoder(const ProbeResult& probe) {
    switch (probe.format) {
        case AudioFormat::Wav:
            return std::make_unique<WavDecoder>();
        case AudioFormat::Flac:
            return std::make_unique<FlacDecoder>();
        case AudioFormat::Vorbis:
            return std::make_unique<VorbisDecoder>();
        case AudioFormat::Opus:
            return std::make_unique<OpusDecoder>();
        case AudioFormat::Mp3: {
            auto mp3 = std::make_unique<Mp3Decoder>();
            mp3->setHasLengthTag(probe.mp3LengthTag);
            return mp3;
        }
        case AudioFormat::Unknown:
            break;
    }
    return nullptr;
}

// Hands the status back so that a caller can log and return in one statement. Cancelling does not
// pass through here and so leaves no log line.
DecodeStatus refuse(DecodeStatus status, const std::string& path, const char* why) {
    engine::log("analysis: %s refused (%s): %s", path.c_str(), describe(status), why);
    return status;
}

}  // namespace

const char* describe(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::Ok:
            return "ok";
        case DecodeStatus::NotAudio:
            return "not an audio file";
        case DecodeStatus::Unreadable:
            return "cannot be read";
        case DecodeStatus::Corrupt:
            return "damaged audio file";
        case DecodeStatus::TooBig:
            return "too big";
        case DecodeStatus::TooLong:
            return "too long";
        case DecodeStatus::TooShort:
            return "too short";
        case DecodeStatus::Silent:
            return "silent";
        case DecodeStatus::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enum, since the switch returns for each named status.
    return "unknown";
}

DecodeStatus AudioDecoder::decodeFile(const std::string& path, DecodedAudio& out, const DecodeLimits& limits,
                                      const ProgressFn& progress, const std::atomic<bool>* cancel) {
    out = DecodedAudio();
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes while a folder or a device
    // is refused.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return refuse(DecodeStatus::Unreadable, path, "no file");
    // Before a single byte is read: a huge file costs nothing to refuse.
    if (static_cast<uint64_t>(st.st_size) > limits.maxBytes)
        return refuse(DecodeStatus::TooBig, path, "over the size limit");

    ProbeResult probe;
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return refuse(DecodeStatus::Unreadable, path, "cannot open");
        probe = AudioFormatProbe::probe(file);
        // The end of the file is examined only for the two Ogg formats, and while the file is
        // still open.
        const bool oggCut = (probe.format == AudioFormat::Vorbis || probe.format == AudioFormat::Opus) &&
                            !AudioFormatProbe::oggEndsCleanly(file);
        // Read after both probes so that it covers the reads of either. It is also tested before
        // their findings, so a disk error is reported as unreadable and not as an unknown or
        // cut-off file.
        const bool readFailed = std::ferror(file) != 0;
        std::fclose(file);
        if (readFailed) return refuse(DecodeStatus::Unreadable, path, "read failed");
        if (probe.format == AudioFormat::Unknown) {
            return refuse(DecodeStatus::NotAudio, path, probe.note.empty() ? "no known format" : probe.note.c_str());
        }
        if (oggCut) return refuse(DecodeStatus::Corrupt, path, "the Ogg stream breaks off before its end");
    }
    if (probe.format == AudioFormat::Mp3) {
        // libmpg123 skips over holes and decodes a cut file's frames without a word: the frames themselves must
        // run whole to the end first.
        std::string reason;
        if (Mp3Probe::checkFile(path, reason) == Mp3Probe::Verdict::Refused) {
            return refuse(DecodeStatus::Corrupt, path, reason.c_str());
        }
    }

    std::unique_ptr<SourceDecoder> decoder = makeDecoder(probe);
    if (!decoder->open(path)) {
        // A failed open() has two meanings for WAV: an intact file in a codec that is not handled,
        // or a damaged header. The cast lets the first be reported as not audio instead of
        // corrupt.
        const auto* wav = dynamic_cast<const WavDecoder*>(decoder.get());
        if (wav && wav->unsupportedCodec()) return refuse(DecodeStatus::NotAudio, path, "a WAV codec we do not decode");
        return refuse(DecodeStatus::Corrupt, path, "the stream's header does not decode");
    }
    const int rate = decoder->rate();
    const double maxFrames = limits.maxSeconds * rate;
    // An expected count of 0 or less means the length is unknown, and the check is left to the
    // loop. At 44100 Hz the default 20 minutes allow 52,920,000 frames.
    if (decoder->expectedFrames() > 0 && static_cast<double>(decoder->expectedFrames()) > maxFrames) {
        return refuse(DecodeStatus::TooLong, path, "the header's length is over the limit");
    }

    StreamResampler resampler(rate, kSampleRate);
    std::vector<float> block;
    std::vector<float> mono;
    if (decoder->expectedFrames() > 0) {
        // Reserving avoids repeated regrowth of a long buffer: 441,000 frames at 44100 Hz become
        // 220,500 samples, plus 16 to spare. It is only a hint, so a wrong header length does no
        // harm to the result.
        mono.reserve(static_cast<size_t>(static_cast<double>(decoder->expectedFrames()) * kSampleRate / rate) + 16);
    }
    int64_t frames = 0;
    // Starts below zero so that the first block is reported even when its share is close to 0.
    float reported = -1.0f;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return DecodeStatus::Cancelled;
        block.clear();
        // A negative count is a decoding failure, 0 is the end of the stream, and anything else is
        // the number of source frames read.
        const long got = decoder->read(block);
        if (got < 0) return refuse(DecodeStatus::Corrupt, path, "the stream fails to decode");
        if (got == 0) break;
        frames += got;
        // Counts what was really decoded, so a header with no length or too small a one cannot get
        // past the limit.
        if (static_cast<double>(frames) > maxFrames)
            return refuse(DecodeStatus::TooLong, path, "over the length limit");
        resampler.push(block.data(), block.size(), mono);
        if (progress && decoder->expectedFrames() > 0) {
            float share =
                static_cast<float>(static_cast<double>(frames) / static_cast<double>(decoder->expectedFrames()));
            // Held at 0.99 because a header may understate the length, and because 1 is kept for a
            // file that passed the checks after the loop.
            share = share > 0.99f ? 0.99f : share;
            // Reports only after a further hundredth of the song, which keeps it to about a
            // hundred calls however small the blocks are.
            if (share - reported >= 0.01f) {
                reported = share;
                progress(share);
            }
        }
    }
    if (frames == 0) return refuse(DecodeStatus::Corrupt, path, "no audio in the stream");
    if (!decoder->complete()) return refuse(DecodeStatus::Corrupt, path, "the stream breaks off before its end");
    // Eight skipped frames still pass with a log line; the ninth refuses the file.
    if (decoder->recoveredErrors() > kMaxRecoveredErrors)
        return refuse(DecodeStatus::Corrupt, path, "too many damaged frames");
    if (decoder->recoveredErrors() > 0) {
        engine::log("analysis: %s: %d damaged frames skipped", path.c_str(), decoder->recoveredErrors());
    }
    // Measured in source frames, so resampling cannot shift it. At 44100 Hz, 882,000 frames give
    // exactly 20 s, which meets the default minimum because only less is refused.
    const double seconds = static_cast<double>(frames) / rate;
    if (seconds < limits.minSeconds) return refuse(DecodeStatus::TooShort, path, "under the length limit");
    // An amplitude of 0.001 is 20 * log10(0.001) = -60 dB, and a peak of exactly that still counts
    // as silent.
    if (decoder->peak() <= kSilenceFloor) return refuse(DecodeStatus::Silent, path, "no sound above -60 dBFS");
    // Appends to the same buffer, so it has to run before the buffer is moved into the result.
    resampler.finish(mono);

    out.sampleRate = kSampleRate;
    out.mono = std::move(mono);
    out.seconds = seconds;
    out.format = formatName(probe.format);
    out.sourceRate = rate;
    out.sourceChannels = decoder->channels();
    if (progress) progress(1.0f);
    return DecodeStatus::Ok;
}

}  // namespace analysis
}  // namespace engine
