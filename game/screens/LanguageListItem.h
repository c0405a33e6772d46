// One row of the language list: the language's own name, a tick, and a background that marks the
// current language. Tapping a row that is not current switches the game's language; a drag scrolls the
// list instead. Every row follows "notify_language", so both the old and the new current row change
// their look without the list being rebuilt.
//
// Lifetime: an engine node (create() answers it autoreleased); the table view recycles it for other
// languages through updateView(). Main thread only.
#pragma once

#include <string>

#include "engine/events/ListenerHandle.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
}  // namespace engine

class MySelfLabelTTF;

class LanguageListItem : public engine::Sprite {
public:
    /// nullptr when the row picture cannot be loaded.
    static LanguageListItem* create(int languageType, const std::string& displayName);
    ~LanguageListItem() override;

    bool init() override;
    /// Shows another language in this row.
    void updateView(int languageType, const std::string& displayName);

    virtual int getLanguageType() const { return m_languageType; }
    virtual void setLanguageType(int languageType) { m_languageType = languageType; }
    virtual std::string getLanguageDisplayName() const { return m_languageDisplayName; }
    virtual void setLanguageDisplayName(const std::string& name) { m_languageDisplayName = name; }
    virtual bool getIsSelected() const { return m_isSelected; }
    virtual void setIsSelected(bool selected) { m_isSelected = selected; }

    void onEnter() override;
    void onExit() override;

private:
    LanguageListItem();
    void initView();
    /// Picture, tick and name placed for the current language.
    void refreshLook();
    bool isCurrent() const;
    bool contains(const engine::Vec2& nodePoint) const;
    /// Whether the point lies where the list shows this row (not clipped away by a scroll view above it).
    bool isShownAt(const engine::Vec2& worldPoint) const;

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    int m_languageType = 0;
    std::string m_languageDisplayName;
    bool m_isSelected = false;
    engine::Sprite* m_tickSprite = nullptr;        // child
    MySelfLabelTTF* m_displayNameLabel = nullptr;  // child
    bool m_loadingPicture = false;
    bool m_touchMoved = false;
    engine::Vec2 m_touchStart;
    engine::ListenerHandle m_listener;  // while on the stage
};
