#pragma once
// FLAC through libFLAC's stream decoder.

#include "engine/analysis/SourceDecoder.h"

namespace engine {
namespace analysis {

class FlacDecoder : public SourceDecoder {
public:
    ~FlacDecoder() override;
    bool open(const std::string& path) override;
    long read(std::vector<float>& out) override;
    bool complete() const override;

    // libFLAC's callbacks land here.
    void onFrame(const int* const* planes, unsigned frames, unsigned channels, unsigned bits);
    void onInfo(unsigned rate, unsigned channels, uint64_t totalFrames);
    void onError() { ++recoveredErrors_; }

private:
    void* decoder_ = nullptr;  // the library's FLAC__StreamDecoder
    std::vector<float>* pending_ = nullptr;
    std::vector<float> planes_;
    long lastFrames_ = 0;
    int64_t decodedFrames_ = 0;
};

}  // namespace analysis
}  // namespace engine
