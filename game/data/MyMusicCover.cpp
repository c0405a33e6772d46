#include "data/MyMusicCover.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace {

struct Rgb {
    int r, g, b;
};

// The neon accents of the interface; a song's hash picks its ring's and its bars' colours among them.
constexpr Rgb kAccents[] = {
    {0x5F, 0xF2, 0xFF},  // cyan
    {0xFF, 0x4F, 0xD8},  // magenta
    {0xA5, 0x8B, 0xFF},  // soft violet
    {0xFF, 0xD3, 0x4D},  // gold
};
constexpr int kAccentCount = sizeof kAccents / sizeof kAccents[0];
// The night sky: ink at the top, indigo, violet at the bottom.
constexpr Rgb kInk{0x0B, 0x0B, 0x2B}, kIndigo{0x1B, 0x15, 0x50}, kViolet{0x3A, 0x1C, 0x71};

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
    // A neon record over the night sky, with the game's equaliser under it: the hash of the title picks the
    // colours, where the record sits and how high the bars stand, so a song keeps its look.
    // FNV's low bits follow only the characters' low bits: mixed, so every bit picks fairly.
    uint32_t h = hashOf(title);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    const uint32_t ringColour = h % kAccentCount;
    const Rgb& ring = kAccents[ringColour];
    // Never the ring's own colour.
    const Rgb& bars = kAccents[(ringColour + 1 + (h >> 4) % (kAccentCount - 1)) % kAccentCount];
    const float size = static_cast<float>(kSize);
    const float cx = size * (0.42f + 0.16f * static_cast<float>((h >> 8) & 0xFF) / 255.0f);
    const float cy = size * (0.36f + 0.08f * static_cast<float>((h >> 16) & 0xFF) / 255.0f);
    const float radius = size * 0.24f;
    constexpr int kBars = 7;
    constexpr float kBarWidth = 9, kBarGap = 6;
    const float barsLeft = (size - (kBars * kBarWidth + (kBars - 1) * kBarGap)) / 2;
    const float barsBottom = size * 0.88f;
    float barTop[kBars];
    uint32_t s = h ^ 0x9E3779B9u;
    for (float& top : barTop) {
        s = s * 1664525u + 1013904223u;
        top = barsBottom - size * (0.08f + 0.13f * static_cast<float>((s >> 24) & 0xFF) / 255.0f);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float t = fy / size;
            float r, g, b;
            if (t < 0.5f) {
                r = mix(kInk.r, kIndigo.r, t * 2), g = mix(kInk.g, kIndigo.g, t * 2), b = mix(kInk.b, kIndigo.b, t * 2);
            } else {
                const float u = (t - 0.5f) * 2;
                r = mix(kIndigo.r, kViolet.r, u), g = mix(kIndigo.g, kViolet.g, u), b = mix(kIndigo.b, kViolet.b, u);
            }
            // Light added over the sky: the ring's white-hot line and its glow, the record's label, the bars.
            float ringLight = 0, core = 0, barLight = 0;
            const float d = std::hypot(fx - cx, fy - cy);
            const float dr = std::fabs(d - radius);
            ringLight += 0.85f * std::exp(-dr * dr / 18.0f);
            core += std::clamp(1.6f - dr, 0.0f, 1.0f);
            const float label = d - size * 0.05f;
            ringLight += label < 0 ? 0.9f : 0.6f * std::exp(-label * label / 8.0f);
            // A faint groove between the label and the ring.
            if (std::fabs(d - radius * 0.62f) < 0.7f) ringLight += 0.25f;
            for (int i = 0; i < kBars; ++i) {
                const float left = barsLeft + static_cast<float>(i) * (kBarWidth + kBarGap);
                const float ex = std::max({left - fx, fx - (left + kBarWidth), 0.0f});
                const float ey = std::max({barTop[i] - fy, fy - barsBottom, 0.0f});
                const float e = std::hypot(ex, ey);
                // Brighter towards the top of each bar, as the game's equaliser.
                const float inside = e == 0 ? 0.55f + 0.45f * (barsBottom - fy) / (barsBottom - barTop[i]) : 0;
                barLight = std::max(barLight, std::max(inside, 0.5f * std::exp(-e * e / 10.0f)));
            }
            r += static_cast<float>(ring.r) * ringLight + static_cast<float>(bars.r) * barLight + 255 * core;
            g += static_cast<float>(ring.g) * ringLight + static_cast<float>(bars.g) * barLight + 255 * core;
            b += static_cast<float>(ring.b) * ringLight + static_cast<float>(bars.b) * barLight + 255 * core;
            // The tile's thin glowing edge, in the ring's colour.
            const float edge = std::min({fx, fy, size - fx, size - fy});
            const float rim = 0.45f * std::exp(-edge * edge / 6.0f);
            r += static_cast<float>(ring.r) * rim, g += static_cast<float>(ring.g) * rim,
                b += static_cast<float>(ring.b) * rim;
            uint8_t* q = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
            q[0] = mix(0, 255, r / 255), q[1] = mix(0, 255, g / 255), q[2] = mix(0, 255, b / 255);
            q[3] = static_cast<uint8_t>(std::lround(255.0f * cornerCoverage(x, y, kSize)));
        }
    }
    // Faint stars in the upper sky, clear of the record.
    for (int i = 0; i < 7; ++i) {
        s = s * 1664525u + 1013904223u;
        const int x = 6 + static_cast<int>((s >> 8) % (kSize - 12));
        const int y = 6 + static_cast<int>((s >> 20) % (kSize / 2));
        if (std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) < radius + 8) continue;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                uint8_t* q = &pixels[(static_cast<size_t>(y + dy) * kSize + x + dx) * 4];
                const float a = dx == 0 && dy == 0 ? 0.7f : (dx == 0 || dy == 0 ? 0.25f : 0.0f);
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
