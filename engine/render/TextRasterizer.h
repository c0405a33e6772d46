// Lays out a UTF-8 text in a system font and draws it into a picture: font fallback per run, bidirectional
// reordering (FriBidi), shaping (HarfBuzz through SDL2_ttf), wrapping by the rules of each script
// (LineBreaker), alignment, shadow and outline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/TextStyle.h"

namespace engine {

/// A drawn text. One pixel = one design unit.
struct TextBitmap {
    int width = 0, height = 0;
    /// Premultiplied RGBA8, rows top to bottom; empty when the text draws nothing.
    std::vector<uint8_t> pixels;
    /// The text box (what a label reports as its content size); shadow and outline may spill outside it.
    Size contentSize;
    /// Bottom-left corner of the text box in the picture, pixels from the picture's bottom-left.
    Vec2 boxOrigin;
    int lineCount = 0;
    /// Each line's characters in logical order, without the spaces it broke at.
    std::vector<std::string> lines;
    /// Characters that no font of the chain provides (drawn as the first font's missing-glyph box).
    int missingGlyphs = 0;
};

class TextRasterizer {
public:
    /// Lays out `text` ('\n' starts a paragraph); with `drawPixels` false only the sizes are computed.
    /// Main thread only (it uses the shared font cache).
    static TextBitmap render(const std::string& text, const TextStyle& style, bool drawPixels = true);

    /// The visual order (left to right) of runs with these bidi embedding levels, in the logical order
    /// of a line: from the highest level down to the lowest odd one, every maximal sequence of runs at or
    /// above the level is reversed.
    static std::vector<size_t> visualOrder(const std::vector<int>& levels);
};

}  // namespace engine
