// A one-line toast: a rounded panel with a localised line rises into the middle of the screen, stays
// briefly, rises further while fading out, and removes itself. Callers keep one at a time by looking
// for a child named "mTextDialog" before making another.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

class TextDialog : public engine::Node {
public:
    static TextDialog* create();

    /// alignment 1 left-aligns the text; anything else centres it.
    void setNodeString(const std::string& background, const std::string& key, float rise, float fontSize,
                       float fadeTime, float holdTime, const engine::Rect& capInsets, float extraWidth,
                       float extraHeight, int alignment);

protected:
    TextDialog() = default;
};
