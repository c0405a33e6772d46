/*
 * Declares the Vorbis source decoder with its library handle as an incomplete type, so constructor
 * and destructor must be defined where File is complete.
 */
#pragma once
// Ogg Vorbis through libvorbisfile.

#include <memory>

#include "engine/analysis/SourceDecoder.h"

namespace engine {
namespace analysis {

class VorbisDecoder : public SourceDecoder {
public:
    VorbisDecoder();
    ~VorbisDecoder() override;
    bool open(const std::string& path) override;
    long read(std::vector<float>& out) override;

private:
    struct File;
    std::unique_ptr<File> file_;
    bool opened_ = false;
};

}  // namespace analysis
}  // namespace engine
