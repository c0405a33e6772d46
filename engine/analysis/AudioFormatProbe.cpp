#include "engine/analysis/AudioFormatProbe.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace analysis {

namespace {

constexpr size_t kHeadBytes = 64 * 1024;

bool startsWith(const std::vector<uint8_t>& data, size_t at, const char* text) {
    const size_t n = std::strlen(text);
    return data.size() >= at + n && std::memcmp(data.data() + at, text, n) == 0;
}

std::vector<uint8_t> readAt(std::FILE* file, long offset, size_t count) {
    std::vector<uint8_t> data(count);
    if (std::fseek(file, offset, SEEK_SET) != 0) return {};
    data.resize(std::fread(data.data(), 1, count, file));
    return data;
}

/// The length in bytes of the MPEG audio frame whose header starts at `p`, or 0 when it is no valid header.
size_t mpegFrameLength(const uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    const int lsf = version == 3 ? 0 : 1;
    const int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    const int bitrate = kBitrates[lsf][layerIndex][bitrateIndex] * 1000;
    const int rate = kRates[rateIndex] >> (version == 3 ? 0 : (version == 2 ? 1 : 2));
    if (layerIndex == 0) return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    const int factor = (layerIndex == 2 && lsf) ? 72 : 144;
    return static_cast<size_t>(factor * bitrate / rate + padding);
}

/// The offset of three MPEG audio frames in a row within `data`, or -1.
long findMpegFrames(const std::vector<uint8_t>& data) {
    for (size_t at = 0; at + 4 <= data.size(); ++at) {
        size_t pos = at;
        int found = 0;
        while (found < 3 && pos + 4 <= data.size()) {
            const size_t length = mpegFrameLength(data.data() + pos);
            if (length < 24) break;
            ++found;
            pos += length;
        }
        // A stream shorter than three frames is no song anyway; the last may end the file.
        if (found == 3 || (found > 0 && pos >= data.size() && found >= 2)) return static_cast<long>(at);
    }
    return -1;
}

}  // namespace

ProbeResult AudioFormatProbe::probe(std::FILE* file) {
    ProbeResult result;
    std::vector<uint8_t> head = readAt(file, 0, kHeadBytes);
    if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "WAVE")) {
        result.format = AudioFormat::Wav;
        return result;
    }
    if (startsWith(head, 0, "OggS") && head.size() >= 28) {
        // The first page carries the codec's identification packet after its segment table.
        const size_t body = 27 + head[26];
        if (startsWith(head, body, "\x01vorbis")) {
            result.format = AudioFormat::Vorbis;
        } else if (startsWith(head, body, "OpusHead")) {
            result.format = AudioFormat::Opus;
        } else {
            result.note = "an Ogg file of a codec we do not decode";
        }
        return result;
    }
    // ID3v2 tags (a cover can make them large) come before FLAC or MPEG audio.
    long offset = 0;
    while (startsWith(head, 0, "ID3") && head.size() >= 10) {
        const long size = (head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F);
        offset += 10 + size + ((head[5] & 0x10) ? 10 : 0);
        head = readAt(file, offset, kHeadBytes);
    }
    if (startsWith(head, 0, "fLaC")) {
        result.format = AudioFormat::Flac;
        return result;
    }
    const long frame = findMpegFrames(head);
    // Leading junk is tolerated only a little: a file that merely holds sync-like bytes somewhere is not music.
    if (frame >= 0 && frame < 4096) {
        result.format = AudioFormat::Mp3;
        const size_t start = static_cast<size_t>(frame);
        for (size_t at = start + 4; at + 4 <= head.size() && at < start + 200; ++at) {
            if (startsWith(head, at, "Xing") || startsWith(head, at, "Info") || startsWith(head, at, "VBRI")) {
                result.mp3LengthTag = true;
                break;
            }
        }
    }
    return result;
}

bool AudioFormatProbe::oggEndsCleanly(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    const long from = size > 70000 ? size - 70000 : 0;  // a page is at most 65307 bytes
    const std::vector<uint8_t> tail = readAt(file, from, static_cast<size_t>(size - from));
    for (size_t at = tail.size() >= 27 ? tail.size() - 27 : 0;; --at) {
        if (startsWith(tail, at, "OggS") && tail[at + 4] == 0) {
            const size_t segments = tail[at + 26];
            if (at + 27 + segments <= tail.size()) {
                size_t length = 27 + segments;
                for (size_t s = 0; s < segments; ++s) length += tail[at + 27 + s];
                // The last page must be whole and mark the end of its stream.
                return at + length == tail.size() && (tail[at + 5] & 0x04) != 0;
            }
        }
        if (at == 0) return false;
    }
}

}  // namespace analysis
}  // namespace engine
