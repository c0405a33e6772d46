/*
 * Decodes picture bytes into RGBA pixels on the CPU, crops and scales them, reads single pixels
 * and writes PNG files, using SDL and SDL_image. Rows are packed without padding, so pixel (x, y)
 * starts at byte (y * width + x) * 4, and the pixel loops rely on that. Decoding and cropping
 * report failure as an empty image, saving as false.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Image::Image(int width, int height, std::vector<uint8_t> pixels, bool premultiplied)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)), m_premultiplied(premultiplied) {
    // A size that disagrees with the buffer leaves the image empty, so later index arithmetic can
    // trust both: 2 x 3 needs exactly 24 bytes.
    if (m_width <= 0 || m_height <= 0 || m_pixels.size() != static_cast<size_t>(m_width) * m_height * 4) {
        m_width = m_height = 0;
        m_pixels.clear();
    }
}

Image Image::decode(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` over to SDL_image, which closes it even when decoding fails.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        log("Image: a picture of %zu bytes does not decode: %s", bytes.size(), IMG_GetError());
        return {};
    }
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("Image: cannot convert a decoded picture: %s", SDL_GetError());
        return {};
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // The surface's pitch may exceed w * 4, so rows are copied one by one to drop the padding.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4, pixels.begin() + static_cast<size_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    Image image(rgba->w, rgba->h, std::move(pixels), false);
    SDL_FreeSurface(rgba);
    return image;
}

Image Image::croppedTo(int width, int height) const {
    if (empty() || width <= 0 || height <= 0) return {};
    // The source rectangle of the target's shape, centred.
    double sw = m_width, sh = m_width * static_cast<double>(height) / width;
    // Full width is tried first. For 200 x 100 cut to 100 x 100, sh starts at 200, too tall, so sh
    // and sw become 100 and x0 is 50.
    if (sh > m_height) {
        sh = m_height;
        sw = m_height * static_cast<double>(width) / height;
    }
    const double x0 = (m_width - sw) / 2, y0 = (m_height - sh) / 2;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const int ya = static_cast<int>(y0 + sh * y / height);
        // Each target pixel averages a box of source pixels, at least one wide and high. Enlarging
        // 2 rows to 4 reads rows 0, 0, 1, 1.
        const int yb = std::max(ya + 1, static_cast<int>(y0 + sh * (y + 1) / height));
        for (int x = 0; x < width; ++x) {
            const int xa = static_cast<int>(x0 + sw * x / width);
            const int xb = std::max(xa + 1, static_cast<int>(x0 + sw * (x + 1) / width));
            unsigned long sum[4] = {0, 0, 0, 0};
            unsigned long count = 0;
            for (int sy = ya; sy < std::min(yb, m_height); ++sy) {
                for (int sx = xa; sx < std::min(xb, m_width); ++sx) {
                    const uint8_t* p = &m_pixels[(static_cast<size_t>(sy) * m_width + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    ++count;
                }
            }
            uint8_t* q = &out[(static_cast<size_t>(y) * width + x) * 4];
            // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 4.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(count ? (sum[c] + count / 2) / count : 0);
        }
    }
    return Image(width, height, std::move(out), m_premultiplied);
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
            // PNG stores straight alpha, so the multiplication is undone with rounding: 64 at
            // alpha 128 becomes 128. Alpha 0 would divide by zero, and 255 needs no change.
            for (int c = 0; c < 3; ++c)
                out[i + c] = static_cast<uint8_t>(std::min(255u, (out[i + c] * 255u + a / 2) / a));
        }
    }
    // The surface borrows the memory of `out` without copying, so `out` must outlive it.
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
