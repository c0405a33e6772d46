// The mix's room and compressor, run by sox (its reverb and compand effects) over the whole song.
#pragma once

#include <string>

#include "StereoBuffer.h"

class SoxEffects {
public:
    /// Adds a room of `reverb` (0 dry .. 0.6 a hall) and gentle compression; the buffer keeps its length.
    /// False with `error` set when sox cannot be run.
    static bool roomAndCompressor(StereoBuffer& buffer, float reverb, std::string* error);
};
