/*
 * Reads WAVE files by walking their chunks and converting raw samples to floats. open stops at the
 * data chunk with the file positioned on the first sample, and the format chunk must come before
 * it. read then takes blocks from there, counting remaining_ down to 0, and passes them to the
 * downmix.
 */
#include "engine/analysis/WavDecoder.h"

#include <cstring>

namespace engine {
namespace analysis {

namespace {

// Assembling the value from bytes gives the same result whatever the byte order of the machine.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

WavDecoder::~WavDecoder() {
    if (file_) std::fclose(file_);
}

bool WavDecoder::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    unsigned char riff[12];
    if (std::fread(riff, 1, 12, file_) != 12) return false;
    bool haveFormat = false;
    uint16_t blockAlign = 0;
    for (;;) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, file_) != 8) return false;  // no data chunk before the end
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            // At most 40 bytes are kept and a longer chunk is skipped to its end. The zeroed array
            // covers the fields a shorter chunk leaves out.
            if (size < 16 || std::fread(fmt, 1, size < 40 ? size : 40, file_) != (size < 40 ? size : 40)) return false;
            if (size > 40 && std::fseek(file_, static_cast<long>(size - 40), SEEK_CUR) != 0) return false;
            uint16_t tag = le16(fmt);
            channels_ = le16(fmt + 2);
            rate_ = static_cast<int>(le32(fmt + 4));
            blockAlign = le16(fmt + 12);
            bits_ = le16(fmt + 14);
            if (tag == kExtensible && size >= 26) tag = le16(fmt + 24);  // the sub-format's first two bytes
            float_ = tag == kFloat;
            const bool knownInt = tag == kPcm && (bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32);
            const bool knownFloat = float_ && (bits_ == 32 || bits_ == 64);
            if (!knownInt && !knownFloat) {
                unsupported_ = true;
                return false;
            }
            // read computes its frame size from bits and channels, so blockAlign has to agree: 2
            // channels of 16 bits need 4. This also keeps the divisions by blockAlign below from
            // dividing by zero.
            if (channels_ <= 0 || rate_ <= 0 || blockAlign != channels_ * (bits_ / 8)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            const long start = std::ftell(file_);
            std::fseek(file_, 0, SEEK_END);
            const uint64_t available = static_cast<uint64_t>(std::ftell(file_) - start);
            std::fseek(file_, start, SEEK_SET);
            // Writers that stream leave the size 0 or all ones: the samples then run to the end of the file.
            remaining_ = (size == 0 || size == 0xFFFFFFFFu) ? available : size;
            // A header that promises more than the file holds marks the source as incomplete, but
            // what is there is still read. With 1000 bytes promised, 998 available and a
            // blockAlign of 4, remaining_ ends as 996, or 249 frames.
            if (remaining_ > available) {
                cut_ = true;
                remaining_ = available;
            }
            remaining_ -= remaining_ % blockAlign;
            expectedFrames_ = static_cast<int64_t>(remaining_ / blockAlign);
            return true;
        } else {
            // Chunks are padded to an even length and the pad byte is not part of size: a chunk of
            // 7 bytes is skipped as 8.
            if (std::fseek(file_, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) return false;
        }
    }
}

long WavDecoder::read(std::vector<float>& out) {
    if (remaining_ == 0) return 0;
    const size_t bytesPerSample = static_cast<size_t>(bits_ / 8);
    const size_t frameBytes = bytesPerSample * static_cast<size_t>(channels_);
    size_t want = frameBytes * 4096;
    // remaining_ is a multiple of the frame size, so a shorter last block still holds whole
    // frames.
    if (want > remaining_) want = static_cast<size_t>(remaining_);
    raw_.resize(want);
    const size_t got = std::fread(raw_.data(), 1, want, file_);
    if (got != want) return -1;
    remaining_ -= got;
    const size_t count = got / bytesPerSample;
    samples_.resize(count);
    const unsigned char* p = raw_.data();
    for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
        float s = 0.0f;
        if (float_ && bits_ == 32) {
            uint32_t u = le32(p);
            std::memcpy(&s, &u, 4);
        } else if (float_) {
            uint64_t u = static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
            double d = 0.0;
            std::memcpy(&d, &u, 8);
            s = static_cast<float>(d);
        } else if (bits_ == 8) {
            // 8-bit samples are unsigned around 128: 0 becomes -1.0 and 128 becomes 0.0.
            s = static_cast<float>(static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
        } else if (bits_ == 16) {
            s = static_cast<float>(static_cast<int16_t>(le16(p))) * (1.0f / 32768.0f);
        } else if (bits_ == 24) {
            // The three bytes go into the top of the word so that the shift back down carries the
            // sign: 00 00 80 becomes -8388608 and then -1.0.
            const int32_t v =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                     static_cast<uint32_t>(p[2]) << 24) >>
                8;
            s = static_cast<float>(v) * (1.0f / 8388608.0f);
        } else {
            s = static_cast<float>(static_cast<double>(static_cast<int32_t>(le32(p))) * (1.0 / 2147483648.0));
        }
        samples_[i] = s;
    }
    const long frames = static_cast<long>(count / static_cast<size_t>(channels_));
    downmixInterleaved(samples_.data(), frames, channels_, out);
    return frames;
}

}  // namespace analysis
}  // namespace engine
