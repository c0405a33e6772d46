#include "engine/audio/Mp3Probe.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr size_t kId3v2Header = 10;
constexpr size_t kId3v1Size = 128;
// Frames of one stream share their sync word, version, layer and sample rate; the bit rate, padding, CRC
// flag and channel mode may change from frame to frame.
constexpr uint32_t kSameStreamMask = 0xFFFE0C00;

struct Frame {
    uint32_t header = 0;
    size_t length = 0;
    bool mpeg1 = false;
    bool mono = false;
    bool crc = false;
    int layer = 0;  // 1, 2 or 3
};

// The frame whose header starts at `p` (four bytes there), or false when these bytes are no frame header.
bool readFrame(const unsigned char* p, Frame& frame) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int version = (p[1] >> 3) & 3;    // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layerBits = (p[1] >> 1) & 3;  // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;

    static const int kBitrates[2][3][15] = {
        // MPEG 1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG 2 and 2.5: layer I, II, III
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    static const long kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    frame.mpeg1 = version == 3;
    frame.layer = 4 - layerBits;
    frame.mono = (p[3] >> 6) == 3;
    frame.crc = (p[1] & 1) == 0;
    frame.header = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                   (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
    const long bitrate = kBitrates[frame.mpeg1 ? 0 : 1][frame.layer - 1][bitrateIndex] * 1000L;
    const long rate = kRates[version][rateIndex];
    if (frame.layer == 1) {
        frame.length = static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    } else {
        const long perFrame = (frame.layer == 3 && !frame.mpeg1) ? 72 : 144;
        frame.length = static_cast<size_t>(perFrame * bitrate / rate + padding);
    }
    return true;
}

uint32_t bigEndian32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Where the stream starts: after an ID3v2 tag, when there is one. False with a reason when the tag is broken.
bool skipId3v2(const std::string& bytes, size_t& at, std::string& reason) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    at = 0;
    if (bytes.size() < kId3v2Header || bytes.compare(0, 3, "ID3") != 0) return true;
    // Four 7-bit bytes; a set high bit means this is no tag at all.
    uint32_t length = 0;
    for (size_t i = 6; i < 10; ++i) {
        if (data[i] & 0x80) {
            reason = "the ID3 tag's size is malformed";
            return false;
        }
        length = (length << 7) | data[i];
    }
    at = kId3v2Header + length + ((data[5] & 0x10) ? 10 : 0);
    if (at >= bytes.size()) {
        reason = "the file ends inside its ID3 tag";
        return false;
    }
    return true;
}

// The Xing/Info or VBRI header of the frame at `at`, which is whole inside `bytes`.
Mp3Probe::Announcement announcementOf(const std::string& bytes, size_t at, const Frame& frame) {
    Mp3Probe::Announcement announced;
    announced.headerFrameAt = at;
    if (frame.layer != 3) return announced;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    const size_t length = frame.length;
    // The Xing/Info header follows the side information, whose size depends on the version and channels.
    const size_t side = frame.mpeg1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17);
    size_t xing = 4 + (frame.crc ? 2 : 0) + side;
    if (xing + 8 <= length && (bytes.compare(at + xing, 4, "Xing") == 0 || bytes.compare(at + xing, 4, "Info") == 0)) {
        const uint32_t flags = bigEndian32(p + xing + 4);
        size_t field = xing + 8;
        announced.found = true;
        if ((flags & 1) && field + 4 <= length) {
            announced.hasFrames = true;
            announced.frames = bigEndian32(p + field);
            field += 4;
        }
        if ((flags & 2) && field + 4 <= length) {
            announced.hasBytes = true;
            announced.bytes = bigEndian32(p + field);
        }
        return announced;
    }
    // The VBRI header sits at a fixed place: version, delay and quality, then the byte and frame counts.
    constexpr size_t kVbri = 4 + 32;
    if (kVbri + 18 <= length && bytes.compare(at + kVbri, 4, "VBRI") == 0) {
        announced.found = announced.hasBytes = announced.hasFrames = true;
        announced.bytes = bigEndian32(p + kVbri + 10);
        announced.frames = bigEndian32(p + kVbri + 14);
    }
    return announced;
}

// An ID3v1 tag must fill exactly the last 128 bytes. An APE tag needs only its opening mark and at
// least 32 bytes left; its own length field is not read.
bool isTrailingTag(const std::string& bytes, size_t at) {
    size_t left = bytes.size() - at;
    if (left == kId3v1Size && bytes.compare(at, 3, "TAG") == 0) return true;
    return left >= 32 && bytes.compare(at, 8, "APETAGEX") == 0;
}

// Why the bytes at `at`, where the next frame should start, are refused.
std::string describeGap(const std::string& bytes, size_t at) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (data[at] == 0) {
        size_t end = at;
        while (end < size && data[end] == 0) ++end;
        return "a run of " + std::to_string(end - at) + " zero bytes at byte " + std::to_string(at) +
               " breaks the stream";
    }
    Frame frame;
    size_t next = at + 1;
    while (next + 4 <= size && !readFrame(data + next, frame) && !isTrailingTag(bytes, next)) ++next;
    if (next + 4 > size) return "it ends in " + std::to_string(size - at) + " bytes that are no frame";
    return std::to_string(next - at) + " bytes at byte " + std::to_string(at) + " that are no frame break the stream";
}

bool within(uint32_t announced, size_t actual, double tolerance) {
    const double difference = static_cast<double>(announced) - static_cast<double>(actual);
    return std::abs(difference) <= tolerance * static_cast<double>(actual);
}

}  // namespace

Mp3Probe::Announcement Mp3Probe::readAnnouncement(const std::string& bytes) {
    size_t at = 0;
    std::string ignored;
    Frame frame;
    if (!skipId3v2(bytes, at, ignored) || bytes.size() - at < 4 ||
        !readFrame(reinterpret_cast<const unsigned char*>(bytes.data()) + at, frame) ||
        frame.length > bytes.size() - at)
        return Announcement();
    return announcementOf(bytes, at, frame);
}

Mp3Probe::Verdict Mp3Probe::check(const std::string& bytes, std::string& reason) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t at = 0;
    if (!skipId3v2(bytes, at, reason)) return Verdict::Refused;
    Frame first;
    if (size - at < 4 || !readFrame(data + at, first)) {
        reason = "it starts with neither an ID3 tag nor an MPEG frame header";
        return Verdict::Refused;
    }
    const size_t start = at;
    // The decoder skips junk between frames, and plays silence there: a hole in the middle of a song (a
    // block of zeros, a splice) is as wrong as a missing end, so the frames must follow each other exactly.
    uint32_t frames = 0;
    while (at < size) {
        Frame frame;
        if (size - at >= 4 && readFrame(data + at, frame) &&
            (frame.header & kSameStreamMask) == (first.header & kSameStreamMask)) {
            if (frame.length > size - at) {
                reason = "the last frame is cut short (" + std::to_string(size - at) + " of " +
                         std::to_string(frame.length) + " bytes)";
                return Verdict::Refused;
            }
            at += frame.length;
            ++frames;
            continue;
        }
        if (isTrailingTag(bytes, at)) break;
        reason = describeGap(bytes, at);
        return Verdict::Refused;
    }
    const size_t streamBytes = at - start;

    const Announcement announced = announcementOf(bytes, start, first);
    if (!announced.found || (!announced.hasFrames && !announced.hasBytes)) return Verdict::Contiguous;
    const uint32_t audioFrames = frames - 1;
    if (audioFrames == 0) {
        reason = "it holds a header frame and no audio";
        return Verdict::Refused;
    }
    // The count leaves out the header frame itself; the decoder trusts it for the track's length.
    if (announced.hasFrames && announced.frames != audioFrames) {
        reason =
            "it announces " + std::to_string(announced.frames) + " frames but holds " + std::to_string(audioFrames);
        return Verdict::Refused;
    }
    if (announced.hasBytes && !within(announced.bytes, streamBytes, kByteTolerance)) {
        reason = "it announces " + std::to_string(announced.bytes) + " bytes but its stream has " +
                 std::to_string(streamBytes);
        return Verdict::Refused;
    }
    // A byte count alone allows for slack, so only an exact one proves the end.
    const bool proven = announced.hasFrames || announced.bytes == streamBytes;
    return proven ? Verdict::ProvenWhole : Verdict::Contiguous;
}

Mp3Probe::Verdict Mp3Probe::checkFile(const std::string& path, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder, a device or a pipe under a song's name would never end or never be a song.
    if (!fs::is_regular_file(path, ec)) {
        reason = fs::exists(path, ec) ? path + " is not a regular file" : "there is no " + path;
        return Verdict::Refused;
    }
    const auto size = fs::file_size(path, ec);
    if (ec || size > static_cast<std::uintmax_t>(kMaxFileBytes)) {
        reason = ec ? "cannot read the size of " + path : path + " is larger than any song";
        return Verdict::Refused;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot read " + path;
        return Verdict::Refused;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return check(bytes.str(), reason);
}

bool Mp3Probe::isWholeMp3(const std::string& bytes, std::string& reason) {
    return check(bytes, reason) != Verdict::Refused;
}

bool Mp3Probe::isWholeMp3File(const std::string& path, std::string& reason) {
    return checkFile(path, reason) != Verdict::Refused;
}

}  // namespace engine
