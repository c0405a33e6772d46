#include "i18n/MultiLangLabelTTF.h"

#include <algorithm>

#include "engine/events/NotificationCenter.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLanguageManager.h"

MultiLangLabelTTF::MultiLangLabelTTF() {
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { relabel(); }, "notify_language");
}

MultiLangLabelTTF::~MultiLangLabelTTF() {
    engine::NotificationCenter::getInstance()->removeObserver(this, "notify_language");
}

MultiLangLabelTTF* MultiLangLabelTTF::create(const std::string& key, float fontSize, const engine::Color3B& color) {
    MultiLangLabelTTF* label =
        createFor(key, fontSize, engine::Size::ZERO, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setColor(color);
    return label;
}

MultiLangLabelTTF* MultiLangLabelTTF::create(const std::string& key, float fontSize, const engine::Size& dimensions,
                                             engine::TextHAlignment hAlign, engine::TextVAlignment vAlign) {
    return createFor(key, fontSize, dimensions, hAlign, vAlign);
}

MultiLangLabelTTF* MultiLangLabelTTF::createFor(const std::string& key, float fontSize, const engine::Size& dimensions,
                                                engine::TextHAlignment hAlign, engine::TextVAlignment vAlign) {
    auto* label = new MultiLangLabelTTF();
    label->setLocalStringKey(key);
    label->initWithString(getLocalString(key.c_str()), MultiLanguageManager::getInstance()->getLanguageFont(), fontSize,
                          dimensions, hAlign, vAlign);
    return engine::autoreleased(label);
}

bool MultiLangLabelTTF::initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                                       const engine::Size& dimensions, engine::TextHAlignment hAlign,
                                       engine::TextVAlignment vAlign) {
    m_baseFontSize = fontSize;
    m_hAlign = hAlign;
    // Through the label's own initialisation, so these labels are anchored at their middle like any other.
    if (!initWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign)) return false;
    alignForDirection();
    return true;
}

void MultiLangLabelTTF::alignForDirection() {
    engine::TextHAlignment align = m_hAlign;
    if (MultiLanguageManager::getInstance()->isRightToLeft()) {
        if (align == engine::TextHAlignment::LEFT) {
            align = engine::TextHAlignment::RIGHT;
        } else if (align == engine::TextHAlignment::RIGHT) {
            align = engine::TextHAlignment::LEFT;
        }
    }
    if (align != getHorizontalAlignment()) setHorizontalAlignment(align);
}

void MultiLangLabelTTF::updateView(const std::string& key) {
    setLocalStringKey(key);
    relabel();
}

void MultiLangLabelTTF::relabel() {
    // Every language names the same font file, but it resolves through a chain whose preferences follow the
    // language (the regional Han shapes), so the name is set again with the text.
    setSystemFontName(MultiLanguageManager::getInstance()->getLanguageFont());
    setString(getLocalString(m_localStringKey.c_str()));
    alignForDirection();
    fitText();
}

void MultiLangLabelTTF::setFitWidth(float width) {
    m_fitWidth = width > 0 ? width : 0;
    fitText();
}

void MultiLangLabelTTF::setFitLines(float width, float smallestSize, int lines) {
    m_fitWidth = width > 0 ? width : 0;
    m_smallestSize = smallestSize;
    m_fitLines = lines > 1 ? lines : 1;
    fitText();
}

void MultiLangLabelTTF::fitText() {
    if (m_fitLines > 1) {
        wrapToFit();
        return;
    }
    if (getSystemFontSize() != m_baseFontSize) setSystemFontSize(m_baseFontSize);
    if (m_fitWidth <= 0) return;
    // A wrapping box already holds its text; only a single-line label can run past its place.
    if (getDimensions().width > 0) return;
    const float width = getContentSize().width;
    if (width <= m_fitWidth) return;
    const float floor = m_baseFontSize / 2;
    float size = m_baseFontSize * m_fitWidth / width;
    // Glyph widths do not scale exactly with the size (hinting, rounding): step down until it fits.
    while (size > floor) {
        setSystemFontSize(size);
        if (getContentSize().width <= m_fitWidth) return;
        size -= 1;
    }
    setSystemFontSize(floor);
}

void MultiLangLabelTTF::wrapToFit() {
    // One line first, shrinking down to the smallest size; then lines of the fit width at that size.
    setDimensions(0, 0);
    const float floor = std::min(m_smallestSize, m_baseFontSize);
    for (float size = m_baseFontSize; size > floor; size -= 1) {
        setSystemFontSize(size);
        if (getContentSize().width <= m_fitWidth) return;
    }
    setSystemFontSize(floor);
    if (getContentSize().width <= m_fitWidth) return;
    setDimensions(m_fitWidth, 0);
    // A word longer than a line, or more lines than allowed: smaller, down to half the label's size.
    for (float size = floor; size > m_baseFontSize / 2; size -= 1) {
        setSystemFontSize(size);
        if (getStringNumLines() <= m_fitLines && getContentSize().width <= m_fitWidth + 0.5f) return;
    }
    setSystemFontSize(m_baseFontSize / 2);
}
