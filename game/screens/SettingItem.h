// One row of the settings list: a background bar with an icon, a title and optionally an arrow, that runs
// a handler when tapped without keeping the list from scrolling. In a right-to-left language the row is
// laid out mirrored, and it lays itself out again when the language changes.
//
// Lifetime: an engine node (create() answers it autoreleased). Main thread only.
#pragma once

#include <vector>

#include "data/MySprite.h"

class SettingItem : public MySprite {
public:
    /// `touchHandler` may be empty: the row then does nothing of its own when touched. `icon` and
    /// `titleTTF` may be null. Answers nullptr when the row picture cannot be loaded.
    static SettingItem* create(engine::Sprite* icon, ClickCallback touchHandler, engine::Node* titleTTF, bool hasArraw,
                               const engine::Color3B& arrawColor);
    ~SettingItem() override;

    /// Adds `child` at (xFraction of the row width, half its height), mirrored in a right-to-left language;
    /// with `mirrorPicture` a sprite's picture is flipped there too (a switch, an arrow).
    void addToRow(engine::Node* child, float xFraction, bool mirrorPicture = false);

    virtual engine::Sprite* getIcon() const { return m_icon; }
    virtual void setIcon(engine::Sprite* icon) { m_icon = icon; }
    virtual engine::Sprite* getTitle() const { return m_title; }
    virtual void setTitle(engine::Sprite* title) { m_title = title; }
    virtual engine::Node* getTitleTTF() const { return m_titleTTF; }
    virtual void setTitleTTF(engine::Node* title) { m_titleTTF = title; }
    virtual bool getHasArraw() const { return m_hasArraw; }
    virtual void setHasArraw(bool hasArraw) { m_hasArraw = hasArraw; }
    virtual engine::Color3B getArrawColor() const { return m_arrawColor; }
    virtual void setArrawColor(const engine::Color3B& color) { m_arrawColor = color; }

private:
    SettingItem();
    bool initItem(ClickCallback touchHandler);
    void initView();
    /// Places every row child for the current language's direction.
    void layoutRow();
    /// A localised title shrinks to the room left before the next thing in the row.
    void fitTitle();

    struct RowChild {
        engine::Node* node;  // child of this row
        float xFraction;
        float ltrAnchorX;  // anchor in a left-to-right language; mirrored otherwise
        bool mirrorPicture;
    };

    engine::Sprite* m_icon = nullptr;    // child once the view is built
    engine::Sprite* m_title = nullptr;   // not shown by this game's rows
    engine::Node* m_titleTTF = nullptr;  // child once the view is built
    bool m_hasArraw = false;
    engine::Color3B m_arrawColor = engine::Color3B::WHITE;  // kept with the row; the arrow is not tinted
    std::vector<RowChild> m_rowChildren;
};
