// RGBA8 pixels read back from the screen or a render target, rows top to bottom, and their PNG encoding.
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

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    bool m_premultiplied = false;
};

}  // namespace engine
