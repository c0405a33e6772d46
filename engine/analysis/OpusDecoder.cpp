/*
 * Decodes Ogg Opus into mono blocks. open must succeed before read, since it sets the file handle
 * and sizes the buffer that read decodes into.
 */
#include "engine/analysis/OpusDecoder.h"

// Named by its folder: TagLib's include folder has an opusfile.h of its own.
#include <opus/opusfile.h>

namespace engine {
namespace analysis {

namespace {
constexpr int kMaxChannels = 8;
constexpr int kBlockFrames = 5760;  // 120 ms at 48 kHz, the longest Opus packet
}  // namespace

OpusDecoder::~OpusDecoder() {
    if (file_) op_free(file_);
}

bool OpusDecoder::open(const std::string& path) {
    int error = 0;
    file_ = op_open_file(path.c_str(), &error);
    if (!file_) return false;
    const OpusHead* head = op_head(file_, -1);
    if (!head || head->channel_count <= 0 || head->channel_count > kMaxChannels) return false;
    rate_ = 48000;
    channels_ = head->channel_count;
    const ogg_int64_t total = op_pcm_total(file_, -1);
    // An unseekable stream gives a negative total, which leaves expectedFrames_ at -1.
    if (total > 0) expectedFrames_ = static_cast<int64_t>(total);
    // Room for eight channels, 5760 * 8 = 46080 floats, because a later link of a chained file may
    // have more channels than the first.
    block_.resize(static_cast<size_t>(kBlockFrames * kMaxChannels));
    return true;
}

long OpusDecoder::read(std::vector<float>& out) {
    for (;;) {
        int link = 0;
        const int frames = op_read_float(file_, block_.data(), static_cast<int>(block_.size()), &link);
        // A hole is missing data: it is counted and read past, not returned as an error.
        if (frames == OP_HOLE) {
            ++recoveredErrors_;
            continue;
        }
        if (frames < 0) return -1;
        if (frames == 0) return 0;
        const OpusHead* head = op_head(file_, link);
        if (!head) return -1;
        downmixInterleaved(block_.data(), frames, head->channel_count, out);
        return frames;
    }
}

}  // namespace analysis
}  // namespace engine
