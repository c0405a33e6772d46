/*
 * Walks a byte string frame by frame to decide whether it is a complete MPEG audio stream. An
 * optional ID3v2 tag is skipped first; from there the length that frameLength works out from a
 * header gives the place of the next one. The walk succeeds at the exact end of the bytes or at a
 * trailing tag. No audio is decoded, and no state is kept between calls.
 */
#include "engine/audio/Mp3Probe.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr size_t kId3v2Header = 10;
constexpr size_t kId3v1Size = 128;

// Length in bytes of the frame whose header starts at `p`, or 0 when these four bytes are no frame header.
size_t frameLength(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    int version = (p[1] >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;

    // In kbit/s. Index 15 was turned away above, so 15 entries per row are enough.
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
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    bool mpeg1 = version == 3;
    int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    long bitrate = kBitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex] * 1000L;
    long rate = kRates[version][rateIndex];
    if (layerIndex == 0) return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    long perFrame = (layerIndex == 2 && !mpeg1) ? 72 : 144;
    // The header FF FB 90 00 is MPEG 1 layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100
    // rounds down to 417 bytes, or 418 with the padding bit set.
    return static_cast<size_t>(perFrame * bitrate / rate + padding);
}

// An ID3v1 tag must fill exactly the last 128 bytes. An APE tag needs only its opening mark and at
// least 32 bytes left; its own length field is not read.
bool isTrailingTag(const std::string& bytes, size_t at) {
    size_t left = bytes.size() - at;
    if (left == kId3v1Size && bytes.compare(at, 3, "TAG") == 0) return true;
    return left >= 32 && bytes.compare(at, 8, "APETAGEX") == 0;
}

}  // namespace

bool Mp3Probe::isWholeMp3(const std::string& bytes, std::string& reason) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size(), at = 0;
    if (size >= kId3v2Header && bytes.compare(0, 3, "ID3") == 0) {
        // Four 7-bit bytes; a set high bit means this is no tag at all.
        uint32_t length = 0;
        for (int i = 6; i < 10; ++i) {
            if (data[i] & 0x80) {
                reason = "the ID3 tag's size is malformed";
                return false;
            }
            // The size bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the audio starts at 267, or at
            // 277 when the footer flag is set.
            length = (length << 7) | data[i];
        }
        at = kId3v2Header + length + ((data[5] & 0x10) ? 10 : 0);
        if (at >= size) {
            reason = "the file ends inside its ID3 tag";
            return false;
        }
    }
    // A frame header must stand right here; junk is skipped only after the first frame. Since `at`
    // is 0 or below `size`, the subtraction cannot wrap, and empty input fails here too.
    if (size - at < 4 || frameLength(data + at) == 0) {
        reason = "it starts with neither an ID3 tag nor an MPEG frame header";
        return false;
    }
    int frames = 0;
    while (at < size) {
        if (size - at >= 4) {
            size_t length = frameLength(data + at);
            if (length > 0) {
                if (length > size - at) {
                    reason = "the last frame is cut short (" + std::to_string(size - at) + " of " +
                             std::to_string(length) + " bytes)";
                    return false;
                }
                at += length;
                ++frames;
                continue;
            }
        }
        if (isTrailingTag(bytes, at)) break;
        // Junk between frames is tolerated; junk at the very end is a cut.
        size_t next = at + 1;
        while (next + 4 <= size && frameLength(data + next) == 0 && !isTrailingTag(bytes, next)) ++next;
        // The scan ran out without meeting a header or a tag, which also covers one to three stray
        // bytes after the last frame.
        if (next + 4 > size) {
            reason = "it ends in " + std::to_string(size - at) + " bytes that are no frame";
            return false;
        }
        at = next;
    }
    if (frames == 0) {
        reason = "it holds no MPEG frame";
        return false;
    }
    return true;
}

bool Mp3Probe::isWholeMp3File(const std::string& path, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot read " + path;
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return isWholeMp3(bytes.str(), reason);
}

}  // namespace engine
