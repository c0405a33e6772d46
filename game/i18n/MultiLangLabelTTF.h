// A system-font label that shows the text of a string-table key in the current language's font and
// translates itself again whenever "notify_language" is posted.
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

    ~MultiLangLabelTTF() override;
    virtual std::string getLocalStringKey() const { return m_localStringKey; }
    virtual void setLocalStringKey(const std::string& key) { m_localStringKey = key; }

private:
    MultiLangLabelTTF();
    static MultiLangLabelTTF* createFor(const std::string& key, float fontSize, const engine::Size& dimensions,
                                        engine::TextHAlignment hAlign, engine::TextVAlignment vAlign);

    std::string m_localStringKey;
};
