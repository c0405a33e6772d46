// The picture and the motion every side of the sprite benchmark draws, so all three draw the same frames.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int WIDTH = 720, HEIGHT = 1280, SPRITE = 64;

/// A soft white disc, straight alpha, rows top to bottom.
inline std::vector<uint8_t> discPixels() {
    std::vector<uint8_t> px(SPRITE * SPRITE * 4);
    for (int y = 0; y < SPRITE; ++y) {
        for (int x = 0; x < SPRITE; ++x) {
            float dx = x + 0.5f - SPRITE / 2.0f, dy = y + 0.5f - SPRITE / 2.0f;
            float r = std::sqrt(dx * dx + dy * dy) / (SPRITE / 2.0f);
            float a = r >= 1 ? 0 : 1 - r * r;
            uint8_t* p = &px[(y * SPRITE + x) * 4];
            p[0] = 255, p[1] = static_cast<uint8_t>(128 + 127 * (x / float(SPRITE))), p[2] = 200;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return px;
}

/// Centre of sprite i at frame f, y up, wrapping around the screen.
inline void position(int i, int f, float& x, float& y) {
    float sx = std::fmod(i * 97.0f, static_cast<float>(WIDTH)), sy = std::fmod(i * 61.0f, static_cast<float>(HEIGHT));
    float vx = 1.0f + (i % 7), vy = 1.5f + (i % 5);
    x = std::fmod(sx + vx * f, static_cast<float>(WIDTH));
    y = std::fmod(sy + vy * f, static_cast<float>(HEIGHT));
}

}  // namespace bench
