/*
 * Opens an Ogg Vorbis file with libvorbisfile and delivers it as downmixed float blocks. open
 * takes rate, channels and length from the stream, and read then returns a frame count, 0 at the
 * end or -1 on failure.
 */
#include "engine/analysis/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

namespace engine {
namespace analysis {

struct VorbisDecoder::File {
    OggVorbis_File vf;
};

VorbisDecoder::VorbisDecoder() : file_(new File()) {}

VorbisDecoder::~VorbisDecoder() {
    if (opened_) ov_clear(&file_->vf);
}

bool VorbisDecoder::open(const std::string& path) {
    if (ov_fopen(path.c_str(), &file_->vf) != 0) return false;
    // Set before the checks below, so the destructor releases the handle even when they reject the
    // stream.
    opened_ = true;
    const vorbis_info* info = ov_info(&file_->vf, -1);
    if (!info || info->rate <= 0 || info->channels <= 0) return false;
    rate_ = static_cast<int>(info->rate);
    channels_ = info->channels;
    const ogg_int64_t total = ov_pcm_total(&file_->vf, -1);
    if (total > 0) expectedFrames_ = static_cast<int64_t>(total);
    return true;
}

long VorbisDecoder::read(std::vector<float>& out) {
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        const long frames = ov_read_float(&file_->vf, &pcm, 4096, &link);
        // A hole is a gap in the data that decoding can continue after, so it is counted and the
        // next block is tried.
        if (frames == OV_HOLE) {
            ++recoveredErrors_;
            continue;
        }
        if (frames < 0) return -1;
        if (frames == 0) return 0;
        const vorbis_info* info = ov_info(&file_->vf, link);
        // Chained streams may change their channels (the downmix follows) but not their rate.
        if (!info || info->rate != rate_) return -1;
        downmixPlanar(pcm, frames, info->channels, out);
        return frames;
    }
}

}  // namespace analysis
}  // namespace engine
