/*
 * Builds autoreleased sprite frames that each hold a reference to their texture: the full factory
 * retains it and the destructor releases it. The shorter factories and clone go through that one
 * factory, so its null check and retain cover them too.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    texture->retain();
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    return autoreleased(f);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* f = createWithTexture(m_texture, m_rect, m_rotated, m_offset, m_originalSize);
    // The factory takes no cap insets, so they are copied afterwards; the texture is shared, not
    // duplicated.
    if (f) f->m_capInsets = m_capInsets;
    return f;
}

}  // namespace engine
