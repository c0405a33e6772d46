// The peer library's side of the sprite benchmark, in its own window and GL context: the same picture and
// motion drawn one sf::Sprite per call, or as one textured vertex array (the library's batched form).
// Kept apart from the GL ES side, whose headers cannot share a source file with desktop GL's.
#pragma once

#include <memory>

namespace bench {

class SfmlSprites {
public:
    enum class Mode { EachSprite, VertexArray };
    /// Opens a window of the benchmark's size; `count` sprites.
    explicit SfmlSprites(int count);
    ~SfmlSprites();
    SfmlSprites(const SfmlSprites&) = delete;
    SfmlSprites& operator=(const SfmlSprites&) = delete;

    /// Draws frame `f`, presents it and waits for the rasteriser: the wall time of that in ms. The window's
    /// context is made current before and released after, outside the time, so others' may be current between.
    double frame(Mode mode, int f);
    /// Draw calls of one frame in `mode`.
    unsigned drawCalls(Mode mode) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace bench
