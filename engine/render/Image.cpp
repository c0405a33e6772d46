/*
 * Checks, samples and writes out RGBA8 pixel blocks. The constructor accepts a buffer only when
 * its length matches the dimensions and otherwise leaves the image empty, so pixelAt and saveToPNG
 * can index it from width and height alone. Saving works on a copy, turns premultiplied colours
 * back to straight ones there and lends that copy to SDL for encoding.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Image::Image(int width, int height, std::vector<uint8_t> pixels, bool premultiplied)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)), m_premultiplied(premultiplied) {
    if (m_width <= 0 || m_height <= 0 || m_pixels.size() != static_cast<size_t>(m_width) * m_height * 4) {
        m_width = m_height = 0;
        m_pixels.clear();
    }
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Image::saveToPNG(const std::string& path, bool keepAlpha) const {
    if (empty()) {
        log("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    std::vector<uint8_t> out(m_pixels);
    for (size_t i = 0; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        if (!keepAlpha) {
            out[i + 3] = 255;  // colours stay as composited, so the picture looks as it did on screen
        } else if (m_premultiplied && a > 0 && a < 255) {
            // Undoes the premultiplication, rounding to nearest: colour 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128. A colour above its alpha would pass 255, hence the clamp.
            for (int c = 0; c < 3; ++c)
                out[i + c] = static_cast<uint8_t>(std::min(255u, (out[i + c] * 255u + a / 2) / a));
        }
    }
    // The surface borrows `out`, so the vector must outlive it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(out.data(), m_width, m_height, 32, m_width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        log("Image: cannot wrap pixels for \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log("Image: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
