/*
 * Cuts a picture into a 3 x 3 grid and draws it as up to nine quads over the node's content size.
 * setSpriteFrame() records the frame's texture, placement and insets; draw() passes each axis
 * through slices() to get matching cuts in the picture and in the layout, and pictureToUV() turns
 * picture points into texture coordinates. Cuts are measured in the untrimmed picture from its top
 * left, while the vertices use the node's space with y up. Nothing is cached between draws, so a
 * new size or new insets show at the next one.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create() {
    auto* s = new Scale9Sprite();
    s->init();
    return autoreleased(s);
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& capInsets) {
    Scale9Sprite* s = create();
    Texture2D* t = TextureCache::getInstance()->addImage(filename);  // logs a missing picture itself
    // The whole texture is wrapped as a single frame, so files and sheet frames share one path.
    if (t) s->setSpriteFrame(SpriteFrame::createWithTexture(t, Rect(Vec2(), t->getContentSize())), capInsets);
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Scale9Sprite* s = create();
    s->setSpriteFrame(frame, capInsets);
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) log("Scale9Sprite: no sprite frame named \"%s\"; the sprite is empty", name.c_str());
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite::~Scale9Sprite() {
    if (m_texture) m_texture->release();
}

bool Scale9Sprite::init() {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

// A null frame or one without a texture changes nothing, so the previous picture stays. On success
// the content size goes back to the picture's original size, so a preferred size has to be set
// after this call.
bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !frame->getTexture()) return false;
    // Retained before the old texture is released, because both frames may share one texture.
    frame->getTexture()->retain();
    if (m_texture) m_texture->release();
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    m_originalSize = frame->getOriginalSize();
    const Vec2& offset = frame->getOffset();
    // The offset is measured between centres with y up, while the trim origin counts down from the
    // top, hence the minus. A 60 x 40 rectangle in a 100 x 80 picture with offset (5, 10) starts
    // at (20 + 5, 20 - 10) = (25, 10).
    m_trimOrigin = Vec2((m_originalSize.width - m_rect.size.width) / 2 + offset.x,
                        (m_originalSize.height - m_rect.size.height) / 2 - offset.y);
    // Zero insets fall back to those of the frame; if these are zero too, draw() uses thirds.
    bool zero = capInsets.size.width <= 0 && capInsets.size.height <= 0 && capInsets.origin == Vec2();
    m_capInsets = zero ? frame->getCapInsets() : capInsets;
    setContentSize(m_originalSize);
    return true;
}

void Scale9Sprite::pictureToUV(float px, float py, float& u, float& v) const {
    // Slices are cut from the trimmed rectangle; what was trimmed away was transparent anyway.
    float x = clampf(px - m_trimOrigin.x, 0.0f, m_rect.size.width);
    float y = clampf(py - m_trimOrigin.y, 0.0f, m_rect.size.height);
    float ax = m_rect.origin.x + x, ay = m_rect.origin.y + y;
    // The size is kept unrotated, so the stored area is height wide and width high. With origin
    // (10, 20) and size 30 x 40, the picture's top left maps to (50, 20), the top right of the
    // stored area, and its bottom left to (10, 20).
    if (m_rotated) {  // stored turned 90 degrees clockwise
        ax = m_rect.origin.x + (m_rect.size.height - y);
        ay = m_rect.origin.y + x;
    }
    u = ax / static_cast<float>(m_texture->getPixelsWide());
    v = ay / static_cast<float>(m_texture->getPixelsHigh());
}

namespace {
/// Splits a source length by its caps and a target length so that the caps keep their size, or shrink
/// together when the target is shorter than both caps.
void slices(float sourceLength, float capStart, float centre, float target, float src[4], float dst[4]) {
    // The start cap is limited first and the centre to what remains, so oversized insets cannot
    // make the end cap negative.
    capStart = clampf(capStart, 0.0f, sourceLength);
    centre = clampf(centre, 0.0f, sourceLength - capStart);
    float capEnd = sourceLength - capStart - centre;
    src[0] = 0, src[1] = capStart, src[2] = capStart + centre, src[3] = sourceLength;
    float a = capStart, b = capEnd;
    // A source of 30 with cap 10 and centre 10 gives cuts 0, 10, 20, 30. For a target of 50 the
    // layout is 0, 10, 40, 50, and only the centre stretches. For a target of 10 both caps are
    // halved, giving 0, 5, 5, 10 and an empty centre.
    if (a + b > target) {
        float f = a + b > 0 ? target / (a + b) : 0;
        a *= f;
        b *= f;
    }
    dst[0] = 0, dst[1] = a, dst[2] = target - b, dst[3] = target;
}
}  // namespace

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !m_texture || m_originalSize.width <= 0 || m_originalSize.height <= 0) return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    Rect insets = m_capInsets;
    // Only insets that are zero throughout mean thirds: a 90 pixel side is then cut at 30 and 60.
    // Insets with an origin but no size are kept and give an empty centre.
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2()) {
        insets = Rect(m_originalSize.width / 3, m_originalSize.height / 3, m_originalSize.width / 3,
                      m_originalSize.height / 3);
    }
    float sx[4], dx[4], syTop[4], dyTop[4];
    slices(m_originalSize.width, insets.origin.x, insets.size.width, size.width, sx, dx);
    // Rows counted from the top in both the picture and the layout; content space has y up.
    slices(m_originalSize.height, insets.origin.y, insets.size.height, size.height, syTop, dyTop);

    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    V2F_C4B_T2F_Quad quads[9];
    size_t n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float x0 = dx[col], x1 = dx[col + 1];
            // Flips the rows: in a node 50 high, row 0 starts at 50 and later rows go down towards
            // 0.
            float yTop = size.height - dyTop[row], yBottom = size.height - dyTop[row + 1];
            // Slices with no area in the layout or in the picture are skipped before n advances,
            // so the quads passed on are packed without gaps.
            if (x1 - x0 <= 0 || yTop - yBottom <= 0) continue;
            if (sx[col + 1] - sx[col] <= 0 || syTop[row + 1] - syTop[row] <= 0) continue;
            V2F_C4B_T2F_Quad& q = quads[n++];
            q.bl.vertex = transform.apply(Vec2(x0, yBottom));
            q.br.vertex = transform.apply(Vec2(x1, yBottom));
            q.tl.vertex = transform.apply(Vec2(x0, yTop));
            q.tr.vertex = transform.apply(Vec2(x1, yTop));
            pictureToUV(sx[col], syTop[row + 1], q.bl.u, q.bl.v);
            pictureToUV(sx[col + 1], syTop[row + 1], q.br.u, q.br.v);
            pictureToUV(sx[col], syTop[row], q.tl.u, q.tl.v);
            pictureToUV(sx[col + 1], syTop[row], q.tr.u, q.tr.v);
            q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
        }
    }
    if (n) renderer->drawQuads(m_texture, quads, n, m_blend, ShaderKind::PositionTextureColor);
}

}  // namespace engine
