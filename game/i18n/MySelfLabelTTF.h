// A system-font label that shows a text given by the caller (a song title, a number) unchanged, in the
// current language's font. It does not follow language changes.
#pragma once

#include <string>

#include "engine/scene/Label.h"

class MySelfLabelTTF : public engine::Label {
public:
    /// An autoreleased label showing `text`.
    static MySelfLabelTTF* create(const std::string& text, float fontSize, const engine::Size& dimensions,
                                  engine::TextHAlignment hAlign, engine::TextVAlignment vAlign);

    bool initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                        const engine::Size& dimensions, engine::TextHAlignment hAlign, engine::TextVAlignment vAlign);
    void updateView(const std::string& text) { setString(text); }

private:
    MySelfLabelTTF() = default;
};
