// The look and manners shared by My music's modal panels (the import's progress, the remove question): a
// dim veil that keeps every touch from the screen below, a glass panel in the middle, localised pill
// buttons on it, and the back key or a desktop's Escape doing what the panel's way out does (onBack).
//
// Lifetime: an engine node; a subclass builds its parts in build(), which runs once, when the panel first
// enters the stage. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Layer.h"

class MultiLangLabelTTF;
class MySprite;

class MyMusicModal : public engine::Layer {
public:
    static constexpr int kZ = 10000;

    void onEnter() override;

protected:
    MyMusicModal() = default;
    virtual void build() = 0;
    /// The back key, Escape.
    virtual void onBack() = 0;
    /// Back on the stage after a covering scene went.
    virtual void onReturn() {}

    engine::Node* panel() const { return m_panel; }
    /// A pill button with a localised title at (x, y) on the panel.
    MySprite* addButton(const char* picture, const char* name, const std::string& key, float x, float y,
                        std::function<void()> pressed);
    /// A localised label on the panel, centred at (x, y), fitted to `width` on up to `lines` lines.
    MultiLangLabelTTF* addText(const std::string& key, const char* name, float size, float x, float y, float width,
                               int lines);

private:
    bool m_built = false;
    engine::Node* m_panel = nullptr;  // child
};
