// The cover of an imported song, a PNG of the song list's cover size in the song's folder: the file's embedded
// picture cropped and scaled to fit, else one drawn from the title in the game's night-sky colours (a hash of
// the title picks the colours and where the glow sits, so a song keeps its look). Safe on a worker thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

class MyMusicCover {
public:
    /// The song list's cover tiles are this many pixels square.
    static constexpr int kSize = 136;

    /// The embedded picture as a cover; empty when it does not decode.
    static engine::Image fromPicture(const std::vector<uint8_t>& picture);
    /// A cover drawn for `title`.
    static engine::Image generate(const std::string& title);
    /// Writes `picture`'s cover to `path`, or the drawn one when there is no usable picture. False (and a log
    /// line) when the file cannot be written.
    static bool write(const std::vector<uint8_t>& picture, const std::string& title, const std::string& path);
};
