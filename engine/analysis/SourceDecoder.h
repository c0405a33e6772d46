#pragma once
// One audio format's decoder behind a common face: opens a file, says its rate and length when the header
// tells them, and hands out the music already averaged to one channel, block by block.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace analysis {

class SourceDecoder {
public:
    virtual ~SourceDecoder() = default;

    /// Opens `path`; false when the stream is broken from its start (the caller has already checked the format).
    virtual bool open(const std::string& path) = 0;
    /// Appends the next block of mono samples to `out`: the count appended, 0 at the end, -1 on a broken stream.
    virtual long read(std::vector<float>& out) = 0;
    /// After the end: false when the stream stopped short of what its header promised (a cut file).
    virtual bool complete() const { return true; }

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    /// Frames the header announces, or -1 when it does not say.
    int64_t expectedFrames() const { return expectedFrames_; }
    /// The largest absolute sample of any channel so far, full scale 1.
    float peak() const { return peak_; }
    /// Damaged frames the decoder skipped and went on after.
    int recoveredErrors() const { return recoveredErrors_; }

protected:
    /// Averages `frames` interleaved frames of `channels` into `out`, tracking the peak.
    void downmixInterleaved(const float* samples, long frames, int channels, std::vector<float>& out);
    /// The same for one pointer per channel.
    void downmixPlanar(const float* const* planes, long frames, int channels, std::vector<float>& out);

    int rate_ = 0;
    int channels_ = 0;
    int64_t expectedFrames_ = -1;
    float peak_ = 0.0f;
    int recoveredErrors_ = 0;
};

}  // namespace analysis
}  // namespace engine
