/*
 * Turns a texture, a rectangle inside it and trim data into one textured quad, and hands that quad
 * to the renderer. The factories run an init method on a new sprite; the setters store texture,
 * rectangle, rotation and offset, and their changes end in updateQuad(), which rebuilds the cached
 * quad in content space. draw() then transforms and colours a copy of it. The sprite holds one
 * reference to its texture, so a swap retains the new one and releases the old.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Drops what `init` returns: a failed load still yields a sprite, with its anchor set and no
// texture.
template <typename Init>
Sprite* Sprite::make(Init&& init) {
    auto* s = new Sprite();
    init(s);
    return autoreleased(s);
}

Sprite* Sprite::create() {
    return make([](Sprite* s) { s->init(); });
}
Sprite* Sprite::create(const std::string& filename) {
    return make([&](Sprite* s) { s->initWithFile(filename); });
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make([&](Sprite* s) {
        Texture2D* t = TextureCache::getInstance()->addImage(filename);
        if (t) {
            s->initWithTexture(t, rect, false);
        } else {
            s->init();
        }
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make([&](Sprite* s) {
        s->initWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect(), false);
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) { s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) log("Sprite: no sprite frame named \"%s\"; the sprite is empty", name.c_str());
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
}

bool Sprite::init() {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    updateQuad();
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    init();
    Texture2D* t = TextureCache::getInstance()->addImage(filename);  // logs a missing picture itself
    if (!t) return false;
    setTexture(t);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // Runs before the null test, so that a sprite without a texture is still a set-up node.
    init();
    if (!texture) return false;
    // Retain comes before release: if the same texture is passed again and the sprite holds the
    // last reference, the other order would free it.
    texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    // A trim offset left from an earlier sprite frame would shift the whole picture, so it goes
    // before the quad is rebuilt.
    m_frameOffset = Vec2();
    Rect full = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
    setTextureRect(full, false, full.size);
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (t) setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rotated = rotated;
    m_untrimmedSize = untrimmedSize;
    setContentSize(untrimmedSize);
    updateQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Texture2D* t = frame->getTexture();
    // Frames of one sheet can share a texture; stepping through them then leaves the reference
    // count alone.
    if (t != m_texture) {
        if (t) t->retain();
        if (m_texture) m_texture->release();
        m_texture = t;
    }
    // Set before setTextureRect(), because the updateQuad() at its end reads the offset.
    m_frameOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!m_texture) return nullptr;
    return SpriteFrame::createWithTexture(m_texture, m_rect, m_rotated, m_frameOffset, m_untrimmedSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares by value, so a different SpriteFrame object with the same texture, rectangle,
    // rotation and offset counts as displayed.
    return frame && frame->getTexture() == m_texture && frame->getRect().equals(m_rect) &&
           frame->isRotated() == m_rotated && frame->getOffset() == m_frameOffset;
}

void Sprite::setFlippedX(bool flipped) {
    if (m_flippedX == flipped) return;
    m_flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (m_flippedY == flipped) return;
    m_flippedY = flipped;
    updateQuad();
}

void Sprite::updateQuad() {
    m_quad = V2F_C4B_T2F_Quad();
    if (!m_texture) return;
    const float w = m_rect.size.width, h = m_rect.size.height;
    // The trimmed rectangle sits inside the untrimmed content by its offset (of centres, y up);
    // a flip mirrors that placement too.
    Vec2 offset = m_frameOffset;
    if (m_flippedX) offset.x = -offset.x;
    if (m_flippedY) offset.y = -offset.y;
    // Centres the trimmed rectangle, then shifts it. For a 60 x 40 rectangle trimmed out of 100 x
    // 80 with offset (5, -10), x0 is 20 + 5 = 25 and y0 is 20 - 10 = 10; flipped in x, x0 is 20 -
    // 5 = 15.
    float x0 = (m_untrimmedSize.width - w) / 2 + offset.x;
    float y0 = (m_untrimmedSize.height - h) / 2 + offset.y;
    m_quad.bl.vertex = Vec2(x0, y0);
    m_quad.br.vertex = Vec2(x0 + w, y0);
    m_quad.tl.vertex = Vec2(x0, y0 + h);
    m_quad.tr.vertex = Vec2(x0 + w, y0 + h);

    const float tw = static_cast<float>(m_texture->getPixelsWide()),
                th = static_cast<float>(m_texture->getPixelsHigh());
    // A rotated frame occupies h x w pixels of the atlas, turned 90 degrees clockwise.
    const float aw = m_rotated ? h : w, ah = m_rotated ? w : h;
    // Texture coordinates run from 0 to 1, with v growing downwards from the top. With w 60 and h
    // 40, a rotated frame spans 40 pixels across and 60 down the atlas.
    const float left = m_rect.origin.x / tw, right = (m_rect.origin.x + aw) / tw;
    const float top = m_rect.origin.y / th, bottom = (m_rect.origin.y + ah) / th;
    auto uv = [](V2F_C4B_T2F& v, float u, float t) {
        v.u = u;
        v.v = t;
    };
    if (m_rotated) {
        // Clockwise storage puts the frame's bottom-left corner at the top left of its atlas area
        // and its bottom-right corner at the bottom left.
        uv(m_quad.bl, left, top);
        uv(m_quad.br, left, bottom);
        uv(m_quad.tl, right, top);
        uv(m_quad.tr, right, bottom);
    } else {
        uv(m_quad.bl, left, bottom);
        uv(m_quad.br, right, bottom);
        uv(m_quad.tl, left, top);
        uv(m_quad.tr, right, top);
    }
    auto swapUV = [](V2F_C4B_T2F& a, V2F_C4B_T2F& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    if (m_flippedX) {
        // Swapping coordinates between corners mirrors the picture whichever way it is stored; the
        // vertices stay put, as their offset was mirrored above.
        swapUV(m_quad.bl, m_quad.br);
        swapUV(m_quad.tl, m_quad.tr);
    }
    if (m_flippedY) {
        swapUV(m_quad.bl, m_quad.tl);
        swapUV(m_quad.br, m_quad.tr);
    }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    // A copy, since the cached quad must stay in content space for the next draw.
    V2F_C4B_T2F_Quad q = m_quad;
    for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->vertex = transform.apply(v->vertex);
        v->color = color;
    }
    renderer->drawQuads(m_texture, &q, 1, m_blend, m_shader);
}

}  // namespace engine
