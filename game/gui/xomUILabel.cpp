/*
 * Draws text from a strip of equal cells in one sprite frame, with one sprite for each byte of the
 * string. initLabel() sets the strip and cell size, setString() matches the sprites to the text
 * and cuts out their cells, and updatePos() lines them up and tints them. A new strip shows only
 * at the next setString().
 */
#include "gui/xomUILabel.h"

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"

xomUILabel* xomUILabel::create(engine::SpriteFrame* frame, int charWidth, int charHeight, int firstChar) {
    auto* label = engine::autoreleased(new xomUILabel());
    label->init();
    label->initLabel(frame, charWidth, charHeight, firstChar);
    return label;
}

xomUILabel* xomUILabel::create(const std::string& frameName, int charWidth, int charHeight, int firstChar) {
    return create(xom_GetSpriteFrame(frameName), charWidth, charHeight, firstChar);
}

xomUILabel::~xomUILabel() {
    if (m_frame) m_frame->release();
}

void xomUILabel::initLabel(engine::SpriteFrame* frame, int charWidth, int charHeight, int firstChar) {
    // The new frame is retained before the old one is released, so passing the same frame again
    // can't free it in between.
    if (frame) frame->retain();
    if (m_frame) m_frame->release();
    m_frame = frame;
    m_charWidth = charWidth;
    m_charHeight = charHeight;
    m_firstChar = firstChar;
}

void xomUILabel::setString(const std::string& text) {
    const size_t n = text.size();
    // Sprites are reused between strings, and only the difference in length is removed or added.
    while (m_sprites.size() > n) {
        m_sprites.back()->removeFromParent();
        m_sprites.pop_back();
    }
    while (m_sprites.size() < n) {
        engine::Sprite* sprite = engine::Sprite::create();
        addChild(sprite);
        m_sprites.push_back(sprite);
    }
    setContentSize(engine::Size(static_cast<float>(n * m_charWidth), static_cast<float>(m_charHeight)));
    if (m_frame && m_frame->getTexture()) {
        const engine::Rect& atlas = m_frame->getRect();
        for (size_t i = 0; i < n; ++i) {
            // The cast keeps bytes above 127 from turning negative. With a first character of 48,
            // the digit 3 (51) gives cell 3, which starts 60 units into the strip when cells are
            // 20 wide.
            int code = static_cast<unsigned char>(text[i]) - m_firstChar;
            engine::Rect rect(atlas.origin.x + static_cast<float>(m_charWidth * code), atlas.origin.y,
                              static_cast<float>(m_charWidth) - m_frame->getOffset().x,
                              static_cast<float>(m_charHeight));
            m_sprites[i]->setSpriteFrame(engine::SpriteFrame::createWithTexture(
                m_frame->getTexture(), rect, m_frame->isRotated(), m_frame->getOffset(), m_frame->getOriginalSize()));
        }
    }
    updatePos();
}

void xomUILabel::updatePos() {
    const int w = m_charWidth;
    const int h = m_charHeight;
    const int n = static_cast<int>(m_sprites.size());
    // For three cells 20 wide, the sprites stand at 10, 30 and 50 by default, at -20, 0 and 20 for
    // alignment 1, and at -50, -30 and -10 for alignment 2.
    int x0 = w / 2;
    if (m_hAlignment == 1) x0 = w / 2 - w * n / 2;
    if (m_hAlignment == 2) x0 = w / 2 - w * n;
    int y0 = 0;
    if (m_vAlignment == 0) y0 = -h / 2;
    if (m_vAlignment == 2) y0 = h / 2;
    for (int i = 0; i < n; ++i) {
        m_sprites[i]->setPosition(static_cast<float>(x0 + w * i), static_cast<float>(y0));
        // Sprites just added don't have the label's colour yet, so it is applied on every pass.
        m_sprites[i]->setColor(getColor());
    }
}

void xomUILabel::setColor(const engine::Color3B& color) {
    // Stored on the node too, because updatePos() reads it back for sprites made later.
    engine::Node::setColor(color);
    for (engine::Sprite* sprite : m_sprites) sprite->setColor(color);
}
