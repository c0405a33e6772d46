/*
 * Turns libFLAC's callback-driven decoding into blocks that a caller pulls with read(). open()
 * must succeed first: it creates the decoder and runs it through the metadata, which sets the rate
 * and channel count. Each read() then lends its output vector to onFrame through pending_, and the
 * frame counters gathered there let complete() spot a stream that ended early.
 */
#include "engine/analysis/FlacDecoder.h"

#include <FLAC/stream_decoder.h>

namespace engine {
namespace analysis {

namespace {

FLAC__StreamDecoderWriteStatus writeCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* self) {
    static_cast<FlacDecoder*>(self)->onFrame(buffer, frame->header.blocksize, frame->header.channels,
                                             frame->header.bits_per_sample);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void metadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const auto& info = metadata->data.stream_info;
    static_cast<FlacDecoder*>(self)->onInfo(info.sample_rate, info.channels, info.total_samples);
}

void errorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self) {
    static_cast<FlacDecoder*>(self)->onError();
}

FLAC__StreamDecoder* stream(void* decoder) {
    return static_cast<FLAC__StreamDecoder*>(decoder);
}

}  // namespace

FlacDecoder::~FlacDecoder() {
    if (decoder_) {
        FLAC__stream_decoder_finish(stream(decoder_));
        FLAC__stream_decoder_delete(stream(decoder_));
    }
}

// A failed open may leave decoder_ set; the destructor releases it. libFLAC keeps `this` for its
// callbacks, so the object must not move afterwards.
bool FlacDecoder::open(const std::string& path) {
    decoder_ = FLAC__stream_decoder_new();
    if (!decoder_) return false;
    FLAC__StreamDecoder* decoder = stream(decoder_);
    FLAC__stream_decoder_set_md5_checking(decoder, false);
    if (FLAC__stream_decoder_init_file(decoder, path.c_str(), writeCallback, metadataCallback, errorCallback, this) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return false;
    }
    // The order matters: onInfo fills rate_ and channels_ during the metadata pass, before they
    // are tested.
    return FLAC__stream_decoder_process_until_end_of_metadata(decoder) && rate_ > 0 && channels_ > 0;
}

void FlacDecoder::onInfo(unsigned rate, unsigned channels, uint64_t totalFrames) {
    rate_ = static_cast<int>(rate);
    channels_ = static_cast<int>(channels);
    // A total of 0 means the length is unknown in FLAC, so it is not recorded.
    if (totalFrames > 0) expectedFrames_ = static_cast<int64_t>(totalFrames);
}

void FlacDecoder::onFrame(const int* const* planes, unsigned frames, unsigned channels, unsigned bits) {
    if (!pending_ || channels == 0 || bits == 0 || bits > 32) return;
    // Full scale is 2^(bits-1): at 16 bits, -32768 becomes -1.0. The 64-bit shift also holds for
    // 32-bit samples.
    const float scale = 1.0f / static_cast<float>(1ull << (bits - 1));
    // Sized once before pointers are taken, because a later resize could leave them dangling.
    planes_.resize(static_cast<size_t>(frames) * channels);
    const float* pointers[8];
    const unsigned used = channels > 8 ? 8 : channels;
    for (unsigned c = 0; c < used; ++c) {
        float* plane = planes_.data() + static_cast<size_t>(c) * frames;
        for (unsigned i = 0; i < frames; ++i) plane[i] = static_cast<float>(planes[c][i]) * scale;
        pointers[c] = plane;
    }
    downmixPlanar(pointers, static_cast<long>(frames), static_cast<int>(used), *pending_);
    lastFrames_ += static_cast<long>(frames);
    decodedFrames_ += frames;
}

// Returns the number of frames decoded, 0 at the end of the stream, or -1 on failure.
long FlacDecoder::read(std::vector<float>& out) {
    pending_ = &out;
    lastFrames_ = 0;
    // One process_single call may deliver no audio, so it repeats until onFrame has counted some.
    while (lastFrames_ == 0) {
        const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(stream(decoder_));
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM) break;
        // States ordered after END_OF_STREAM are libFLAC's error states.
        if (state > FLAC__STREAM_DECODER_END_OF_STREAM || !FLAC__stream_decoder_process_single(stream(decoder_))) {
            pending_ = nullptr;
            return -1;
        }
    }
    pending_ = nullptr;
    return lastFrames_;
}

bool FlacDecoder::complete() const {
    return expectedFrames_ <= 0 || decodedFrames_ >= expectedFrames_;
}

}  // namespace analysis
}  // namespace engine
