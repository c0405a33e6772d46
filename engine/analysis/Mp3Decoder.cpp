#include "engine/analysis/Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace analysis {

namespace {

// The optimised decoders differ by processor (SSE, AVX, NEON) and round differently; the generic one is plain C.
const char* portableDecoder() {
    static const char* name = [] {
        const char** list = mpg123_decoders();
        for (int i = 0; list && list[i]; ++i) {
            if (std::strcmp(list[i], "generic") == 0) return "generic";
        }
        engine::log("analysis: libmpg123 has no generic decoder; its default may round differently by machine");
        return static_cast<const char*>(nullptr);
    }();
    return name;
}

}  // namespace

Mp3Decoder::~Mp3Decoder() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

bool Mp3Decoder::open(const std::string& path) {
    exactLength_ = hasLengthTag_;
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    handle_ = mpg123_new(portableDecoder(), &err);
    if (!handle_) {
        engine::log("analysis: libmpg123 gave no handle: %s", mpg123_plain_strerror(err));
        return false;
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // One fixed output: 16-bit integers at the stream's own rate, one or two channels as coded.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle_, path.c_str()) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) return false;
    rate_ = static_cast<int>(rate);
    channels_ = channels;
    const off_t length = mpg123_length(handle_);
    if (length > 0) expectedFrames_ = static_cast<int64_t>(length);
    block_.resize(static_cast<size_t>(4608 * channels_));
    return true;
}

long Mp3Decoder::read(std::vector<float>& out) {
    size_t bytes = 0;
    const int status =
        mpg123_read(handle_, reinterpret_cast<unsigned char*>(block_.data()), block_.size() * sizeof(short), &bytes);
    if (status != MPG123_OK && status != MPG123_DONE) {
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            if (rate != rate_) return -1;  // a rate change midway is no song we can follow
            channels_ = channels;
            return read(out);
        }
        return -1;
    }
    const long frames = static_cast<long>(bytes / sizeof(short)) / channels_;
    floats_.resize(static_cast<size_t>(frames * channels_));
    for (size_t i = 0; i < floats_.size(); ++i) floats_[i] = static_cast<float>(block_[i]) * (1.0f / 32768.0f);
    downmixInterleaved(floats_.data(), frames, channels_, out);
    decodedFrames_ += frames;
    if (frames == 0 && status == MPG123_DONE) return 0;
    return frames;
}

bool Mp3Decoder::complete() const {
    // A cut file decodes fewer frames than its Info/Xing/VBRI tag counted. Without a tag libmpg123 only guesses
    // the length from the file's size, which a cut file shrinks too: nothing to hold it to.
    if (!exactLength_ || expectedFrames_ <= 0) return true;
    return decodedFrames_ + 2 * 1152 >= expectedFrames_ * 98 / 100;
}

}  // namespace analysis
}  // namespace engine
