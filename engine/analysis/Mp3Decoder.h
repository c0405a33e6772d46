#pragma once
// MPEG audio (MP3) through libmpg123, held to its portable C decoder and 16-bit output so that every machine
// gets the same samples.

#include "engine/analysis/SourceDecoder.h"

struct mpg123_handle_struct;

namespace engine {
namespace analysis {

class Mp3Decoder : public SourceDecoder {
public:
    ~Mp3Decoder() override;
    bool open(const std::string& path) override;
    long read(std::vector<float>& out) override;
    bool complete() const override;
    /// Whether the first frame carries a tag that counts the frames (the format probe finds it).
    void setHasLengthTag(bool hasTag) { hasLengthTag_ = hasTag; }

private:
    mpg123_handle_struct* handle_ = nullptr;
    int64_t decodedFrames_ = 0;
    bool hasLengthTag_ = false;
    bool exactLength_ = false;
    std::vector<short> block_;
    std::vector<float> floats_;
};

}  // namespace analysis
}  // namespace engine
