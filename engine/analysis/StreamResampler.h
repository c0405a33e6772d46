#pragma once
// Brings one channel from any rate to another, block by block, with a windowed-sinc filter in plain float
// arithmetic: no library, so the browser and the desktop compute the very same samples.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
namespace analysis {

class StreamResampler {
public:
    StreamResampler(int fromRate, int toRate);
    /// Takes the next input samples and appends every output sample they complete to `out`.
    void push(const float* samples, size_t count, std::vector<float>& out);
    /// Ends the stream: appends the last output samples.
    void finish(std::vector<float>& out);

private:
    void produce(std::vector<float>& out, int64_t inputEnd);

    int64_t from_, to_;
    int halfWidth_ = 0;  // taps each side, in input samples
    int64_t phases_ = 0;
    std::vector<float> kernels_;  // phases_ rows of 2 * halfWidth_ taps
    std::vector<float> buffer_;   // input from index base_ on
    int64_t base_ = 0;
    int64_t received_ = 0;
    int64_t produced_ = 0;
};

}  // namespace analysis
}  // namespace engine
