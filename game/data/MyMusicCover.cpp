#include "data/MyMusicCover.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace {

struct Rgb {
    int r, g, b;
};

// The catalogue covers' skies: the top and bottom of the gradient, then the glow.
struct Palette {
    Rgb top, bottom, glow;
};

constexpr Palette kPalettes[] = {
    {{0x2A, 0x16, 0x60}, {0x5A, 0x2A, 0x9A}, {0xFF, 0xD3, 0x4D}},
    {{0x0B, 0x11, 0x40}, {0x1E, 0x2A, 0x78}, {0x7F, 0xB8, 0xFF}},
    {{0x3A, 0x1C, 0x52}, {0xC8, 0x60, 0x7A}, {0xFF, 0xC4, 0x8A}},
    {{0x12, 0x20, 0x4A}, {0x3A, 0x4F, 0x9A}, {0xBF, 0xE3, 0xFF}},
    {{0x2B, 0x0F, 0x3A}, {0x6A, 0x2A, 0x6E}, {0xFF, 0xB8, 0xE0}},
    {{0x0E, 0x1A, 0x3A}, {0x26, 0x3E, 0x6E}, {0x8F, 0xD0, 0xFF}},
    {{0x06, 0x26, 0x1E}, {0x0E, 0x5A, 0x44}, {0x7C, 0xFF, 0xB0}},
    {{0x3A, 0x1A, 0x08}, {0x8A, 0x4A, 0x12}, {0xFF, 0xC0, 0x70}},
};

uint32_t hashOf(const std::string& text) {
    uint32_t h = 2166136261u;  // FNV-1a: stable across machines and runs
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// 0 outside the tile's rounded corners, 1 inside, a one-pixel soft edge between.
float cornerCoverage(int x, int y, int size) {
    constexpr float kRadius = 18.0f;
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const float far = static_cast<float>(size) - kRadius;
    const float cx = std::clamp(px, kRadius, far);
    const float cy = std::clamp(py, kRadius, far);
    const float d = std::hypot(px - cx, py - cy);
    return std::clamp(kRadius + 0.5f - d, 0.0f, 1.0f);
}

uint8_t mix(int a, int b, float t) {
    const float v = static_cast<float>(a) + static_cast<float>(b - a) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

}  // namespace

engine::Image MyMusicCover::fromPicture(const std::vector<uint8_t>& picture) {
    engine::Image cover = engine::Image::decode(picture).croppedTo(kSize, kSize);
    if (cover.empty()) return cover;
    std::vector<uint8_t> pixels = cover.getPixels();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint8_t& a = pixels[(static_cast<size_t>(y) * kSize + x) * 4 + 3];
            a = static_cast<uint8_t>(std::lround(static_cast<float>(a) * cornerCoverage(x, y, kSize)));
        }
    }
    return engine::Image(kSize, kSize, std::move(pixels), false);
}

engine::Image MyMusicCover::generate(const std::string& title) {
    const uint32_t h = hashOf(title);
    const Palette& p = kPalettes[h % (sizeof kPalettes / sizeof kPalettes[0])];
    const float size = static_cast<float>(kSize);
    const float gx = size * (0.3f + 0.4f * static_cast<float>((h >> 8) & 0xFF) / 255.0f);
    const float gy = size * (0.3f + 0.4f * static_cast<float>((h >> 16) & 0xFF) / 255.0f);
    const float slant = 0.2f + 0.4f * static_cast<float>((h >> 24) & 0x0F) / 15.0f;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The sky's gradient runs down and a little across, as on the catalogue's covers.
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float t = std::clamp((fy + slant * fx) / (size * (1.0f + slant)), 0.0f, 1.0f);
            uint8_t r = mix(p.top.r, p.bottom.r, t), g = mix(p.top.g, p.bottom.g, t), b = mix(p.top.b, p.bottom.b, t);
            const float d = std::hypot(fx - gx, fy - gy) / (size * 0.5f);
            const float glow = 0.7f * std::max(0.0f, 1.0f - d) * std::max(0.0f, 1.0f - d);
            // A record's grooves around the glow: the mark of a song of the player's own.
            const float ring = std::fabs(std::fmod(d * 9.0f, 1.0f) - 0.5f) < 0.06f && d > 0.18f && d < 0.8f ? 0.18f : 0;
            const float light = std::min(1.0f, glow + ring);
            r = mix(r, p.glow.r, light);
            g = mix(g, p.glow.g, light);
            b = mix(b, p.glow.b, light);
            uint8_t* q = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
            q[0] = r;
            q[1] = g;
            q[2] = b;
            q[3] = static_cast<uint8_t>(std::lround(255.0f * cornerCoverage(x, y, kSize)));
        }
    }
    // A few stars, placed by the hash too.
    uint32_t s = h;
    for (int i = 0; i < 6; ++i) {
        s = s * 1664525u + 1013904223u;
        const int x = 10 + static_cast<int>((s >> 8) % (kSize - 20));
        const int y = 10 + static_cast<int>((s >> 20) % (kSize - 20));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                uint8_t* q = &pixels[(static_cast<size_t>(y + dy) * kSize + x + dx) * 4];
                const float a = dx == 0 && dy == 0 ? 0.8f : (dx == 0 || dy == 0 ? 0.35f : 0.0f);
                for (int c = 0; c < 3; ++c) q[c] = mix(q[c], 255, a);
            }
        }
    }
    return engine::Image(kSize, kSize, std::move(pixels), false);
}

bool MyMusicCover::write(const std::vector<uint8_t>& picture, const std::string& title, const std::string& path) {
    engine::Image cover;
    if (!picture.empty()) {
        cover = fromPicture(picture);
        if (cover.empty()) engine::log("data/MyMusicCover: the embedded picture does not decode; drawing a cover");
    }
    if (cover.empty()) cover = generate(title);
    return cover.saveToPNG(path, true);
}
