#include "i18n/MultiLangLabelTTF.h"

#include "engine/events/NotificationCenter.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLanguageManager.h"

MultiLangLabelTTF::MultiLangLabelTTF() {
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { setString(getLocalString(m_localStringKey.c_str())); }, "notify_language");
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
    // Through the label's own initialisation, so these labels are anchored at their middle like any other.
    return initWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

void MultiLangLabelTTF::updateView(const std::string& key) {
    setLocalStringKey(key);
    setString(getLocalString(m_localStringKey.c_str()));
}
