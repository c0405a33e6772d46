#pragma once
// RIFF WAVE of integer PCM (8, 16, 24 or 32 bits) or floats (32 or 64 bits), read by hand: the format is a
// header and raw samples.

#include <cstdio>

#include "engine/analysis/SourceDecoder.h"

namespace engine {
namespace analysis {

class WavDecoder : public SourceDecoder {
public:
    ~WavDecoder() override;
    bool open(const std::string& path) override;
    long read(std::vector<float>& out) override;
    bool complete() const override { return !cut_; }
    /// Set by `open` when the file is RIFF WAVE but of a codec this reader does not know (ADPCM, ...).
    bool unsupportedCodec() const { return unsupported_; }

private:
    std::FILE* file_ = nullptr;
    int bits_ = 0;
    bool float_ = false;
    bool unsupported_ = false;
    bool cut_ = false;
    uint64_t remaining_ = 0;
    std::vector<unsigned char> raw_;
    std::vector<float> samples_;
};

}  // namespace analysis
}  // namespace engine
