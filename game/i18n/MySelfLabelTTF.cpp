/*
 * Builds a label from literal text, passing it on without a string-table lookup and returning the
 * label autoreleased.
 */
#include "i18n/MySelfLabelTTF.h"

#include "i18n/MultiLanguageManager.h"

MySelfLabelTTF* MySelfLabelTTF::create(const std::string& text, float fontSize, const engine::Size& dimensions,
                                       engine::TextHAlignment hAlign, engine::TextVAlignment vAlign) {
    auto* label = new MySelfLabelTTF();
    // The font is read once, here, so a label made before a language change keeps the earlier font
    // setting until someone sets it again.
    label->initWithString(text, MultiLanguageManager::getInstance()->getLanguageFont(), fontSize, dimensions, hAlign,
                          vAlign);
    // Gives up the reference from new; a caller that wants to keep the label has to retain it or
    // hand it to an owner that does.
    return engine::autoreleased(label);
}

bool MySelfLabelTTF::initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                                    const engine::Size& dimensions, engine::TextHAlignment hAlign,
                                    engine::TextVAlignment vAlign) {
    // Through the label's own initialisation, so these labels are anchored at their middle like any other.
    return initWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}
