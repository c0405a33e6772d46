// A fixed-width label that draws each character from one strip picture (a digit atlas): character i of
// the strip is the glyph of code firstChar + i.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

class xomUILabel : public engine::Node {
public:
    static xomUILabel* create(engine::SpriteFrame* frame, int charWidth, int charHeight, int firstChar);
    /// The frame of that name, as xom_GetSpriteFrame finds it.
    static xomUILabel* create(const std::string& frameName, int charWidth, int charHeight, int firstChar);
    ~xomUILabel() override;

    void initLabel(engine::SpriteFrame* frame, int charWidth, int charHeight, int firstChar);
    void setString(const std::string& text);
    /// 0 left, 1 centre, 2 right; applied by the next setString.
    void setHorizontalAlignment(int alignment) { m_hAlignment = alignment; }
    /// 0 top, 1 centre, 2 bottom; applied by the next setString.
    void setVerticalAlignment(int alignment) { m_vAlignment = alignment; }
    void setColor(const engine::Color3B& color) override;
    const std::vector<engine::Sprite*>& getCharSprites() const { return m_sprites; }

protected:
    xomUILabel() = default;

private:
    void updatePos();

    int m_charWidth = 0;
    int m_charHeight = 0;
    int m_firstChar = 0;
    engine::SpriteFrame* m_frame = nullptr;  // retained
    std::vector<engine::Sprite*> m_sprites;  // children
    int m_hAlignment = 1;
    int m_vAlignment = 1;
};
