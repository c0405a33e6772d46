#pragma once
// Ogg Opus through libopusfile; Opus always decodes at 48 kHz.

#include "engine/analysis/SourceDecoder.h"

struct OggOpusFile;

namespace engine {
namespace analysis {

class OpusDecoder : public SourceDecoder {
public:
    ~OpusDecoder() override;
    bool open(const std::string& path) override;
    long read(std::vector<float>& out) override;

private:
    OggOpusFile* file_ = nullptr;
    std::vector<float> block_;
};

}  // namespace analysis
}  // namespace engine
