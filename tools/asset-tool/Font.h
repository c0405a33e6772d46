// Draws a bitmap font (text ".fnt" plus one page picture) from a TTF: a filled glyph with a coloured
// edge and a soft glow, the look of the game's numbers.
#pragma once

#include <cstdint>
#include <string>

namespace assettool {

struct FontStyle {
    std::string ttf;
    int size = 64;       ///< pixel size handed to the TTF renderer
    std::string glyphs;  ///< UTF-8; a space is always added
    uint32_t fillTop = 0xFFFFFF, fillBottom = 0xFFFFFF, edge = 0x5FF2FF, glow = 0x5FF2FF;
    int edgeWidth = 3;   ///< outline thickness, pixels
    int glowRadius = 6;  ///< blur radius of the glow, pixels
};

/// Writes `fntPath` and its page "<stem>_0.png" beside it.
bool makeFont(const FontStyle& style, const std::string& fntPath, bool scrambled, int key);

}  // namespace assettool
