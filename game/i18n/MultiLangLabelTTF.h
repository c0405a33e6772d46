// A system-font label that shows the text of a string-table key in the current language's font and
// translates itself again, in the new language's font, whenever "notify_language" is posted. A label
// given a fit width shrinks its font until the text fits, so a long translation never overflows its place;
// a left- or right-aligned box swaps its side in a right-to-left language.
#pragma once

#include <string>

#include "engine/scene/Label.h"

class MultiLangLabelTTF : public engine::Label {
public:
    /// An autoreleased label for `key` tinted `color` (the node colour), unbounded, aligned left and top.
    static MultiLangLabelTTF* create(const std::string& key, float fontSize, const engine::Color3B& color);
    /// An autoreleased label for `key` in the given box and alignment, untinted.
    static MultiLangLabelTTF* create(const std::string& key, float fontSize, const engine::Size& dimensions,
                                     engine::TextHAlignment hAlign, engine::TextVAlignment vAlign);

    bool initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                        const engine::Size& dimensions, engine::TextHAlignment hAlign, engine::TextVAlignment vAlign);
    /// Shows another key's text at once.
    void updateView(const std::string& key);
    /// The widest the text may be, in units (0: no limit). A wider text is drawn in a smaller font, down
    /// to half the label's size; the label keeps that limit through language changes.
    void setFitWidth(float width);
    float getFitWidth() const { return m_fitWidth; }
    /// As setFitWidth, but a text still too wide at `smallestSize` wraps onto up to `lines` lines of
    /// `width` at that size (smaller still only if even those lines cannot hold it). Kept through language
    /// changes.
    void setFitLines(float width, float smallestSize, int lines);
    /// The size the label was made with; the drawn size may be smaller to fit.
    float getBaseFontSize() const { return m_baseFontSize; }

    ~MultiLangLabelTTF() override;
    virtual std::string getLocalStringKey() const { return m_localStringKey; }
    virtual void setLocalStringKey(const std::string& key) { m_localStringKey = key; }

private:
    MultiLangLabelTTF();
    static MultiLangLabelTTF* createFor(const std::string& key, float fontSize, const engine::Size& dimensions,
                                        engine::TextHAlignment hAlign, engine::TextVAlignment vAlign);

    /// Shows the key's text in the current language's font, shrunk to the fit width.
    void relabel();
    void fitText();
    void wrapToFit();
    /// Lines start at the box's right edge in a right-to-left language.
    void alignForDirection();

    std::string m_localStringKey;
    float m_fitWidth = 0;
    float m_smallestSize = 0;  // setFitLines: the size at which the text starts to wrap
    int m_fitLines = 1;
    engine::TextHAlignment m_hAlign = engine::TextHAlignment::LEFT;  // as made, for a left-to-right language
    float m_baseFontSize = 0;
};
