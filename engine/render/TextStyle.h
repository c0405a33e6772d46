// How a system-font text is laid out and drawn: font, size, box, alignment, colours and effects.
#pragma once

#include <string>

#include "engine/base/Math.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    /// A font file ("fonts/jianti.ttf") or a family name ("Arial"); both fall back to the system chain.
    std::string fontName;
    float fontSize = 12;
    /// Width 0 = one line per paragraph; height 0 = as tall as the text.
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    /// Lets lines break between any two characters, not only at spaces and around CJK characters.
    bool lineBreakWithoutSpace = false;
    Color4B textColor = Color4B::WHITE;

    bool shadow = false;
    Color4B shadowColor = Color4B(0, 0, 0, 255);
    Size shadowOffset = Size(2, -2);  // units, x right, y up
    int shadowBlur = 0;               // box-blur radius, units

    int outlineSize = 0;  // 0 = no outline
    Color4B outlineColor = Color4B(0, 0, 0, 255);
};

}  // namespace engine
