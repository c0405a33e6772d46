// Writes a stereo buffer as MP3 through the lame encoder (constant bit rate, no tags that carry a date,
// so the same buffer always gives the same bytes), or as a WAV file for listening tests. lame's Info frame
// (the stream's frame and byte counts) stays: the game proves a downloaded song whole by it.
#pragma once

#include <string>

#include "StereoBuffer.h"

class Mp3Encoder {
public:
    /// Encodes into `path` by way of a temporary file, so a failed encode leaves no file behind.
    static bool encode(const StereoBuffer& buffer, const std::string& path, int kbps, std::string* error);
    static bool writeWav(const StereoBuffer& buffer, const std::string& path);
};
