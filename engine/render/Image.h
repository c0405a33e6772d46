// RGBA8 pixels read back from the screen or a render target or decoded from a picture file, rows top to
// bottom, their PNG encoding, and a scaled copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Image {
public:
    Image() = default;
    /// `pixels` holds width * height * 4 bytes; `premultiplied` says whether colours are multiplied by alpha.
    Image(int width, int height, std::vector<uint8_t> pixels, bool premultiplied);

    /// A PNG or JPEG picture held in memory (a song file's embedded cover), straight alpha; empty (and a log
    /// line) when it does not decode. Safe on any thread.
    static Image decode(const std::vector<uint8_t>& bytes);

    bool empty() const { return m_width <= 0 || m_height <= 0; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isPremultiplied() const { return m_premultiplied; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    /// The pixel at (x, y), y counted from the top; transparent black outside.
    Color4B pixelAt(int x, int y) const;

    /// Writes a PNG (straight alpha; with `keepAlpha` false every pixel is written opaque).
    /// Answers false (and logs) when the file cannot be written. Safe on any thread.
    bool saveToPNG(const std::string& path, bool keepAlpha) const;
    /// The middle of the picture that has the shape of `width` x `height`, scaled to that size (each pixel
    /// the average of the pixels it covers, so a large picture does not shimmer). Empty when this is.
    Image croppedTo(int width, int height) const;

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    bool m_premultiplied = false;
};

}  // namespace engine
