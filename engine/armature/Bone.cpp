/*
 * Builds bone nodes and draws the selected display as a single textured quad. An index chosen from
 * outside is only stored; getDisplayFrame() resolves it to a frame or null, and draw() gives up
 * early on null.
 */
#include "engine/armature/Bone.h"

#include "engine/armature/Armature.h"
#include "engine/render/Texture2D.h"

namespace engine {

Bone* Bone::create(const std::string& name, std::vector<RefPtr<SpriteFrame>> displays, bool additive) {
    auto* bone = new Bone();
    bone->init();
    bone->setName(name);
    bone->m_displays = std::move(displays);
    bone->m_blend = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
    return autoreleased(bone);
}

// Stored unchecked, since the range is tested on each read in getDisplayFrame().
void Bone::changeDisplayWithIndex(int index) {
    m_displayIndex = index;
}

SpriteFrame* Bone::getDisplayFrame() const {
    if (m_displayIndex < 0 || m_displayIndex >= static_cast<int>(m_displays.size())) return nullptr;
    return m_displays[static_cast<size_t>(m_displayIndex)].get();
}

void Bone::draw(Renderer* renderer, const AffineTransform& transform) {
    SpriteFrame* frame = getDisplayFrame();
    Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!renderer || !texture) return;
    // A bone without an armature draws untinted, at its own opacity.
    Color3B tint = m_armature ? m_armature->getDisplayedColor() : Color3B::WHITE;
    // Multiplied before dividing, with the fraction dropped: 128 and 128 give 64. A product below
    // 255 gives 0, and the quad is skipped.
    int alpha = getOpacity() * (m_armature ? m_armature->getDisplayedOpacity() : 255) / 255;
    if (alpha == 0) return;
    Color4B color(tint, static_cast<uint8_t>(alpha));

    // The trimmed rectangle, placed where it was in the untrimmed picture, centred on the bone.
    const Rect& r = frame->getRect();
    float w = r.size.width, h = r.size.height;
    Vec2 centre = frame->getOffset();
    // A 40 by 20 frame with offset (5, 0) spans x from -15 to 25 and y from -10 to 10.
    Rect dst(centre.x - w / 2, centre.y - h / 2, w, h);
    float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    V2F_C4B_T2F_Quad q;
    q.bl.vertex = transform.apply(Vec2(dst.getMinX(), dst.getMinY()));
    q.br.vertex = transform.apply(Vec2(dst.getMaxX(), dst.getMinY()));
    q.tl.vertex = transform.apply(Vec2(dst.getMinX(), dst.getMaxY()));
    q.tr.vertex = transform.apply(Vec2(dst.getMaxX(), dst.getMaxY()));
    float x0 = r.origin.x / tw, y0 = r.origin.y / th;
    if (!frame->isRotated()) {
        float x1 = (r.origin.x + w) / tw, y1 = (r.origin.y + h) / th;
        // v grows down the texture while y grows upwards, so the top vertices take the smaller v.
        q.tl.u = x0, q.tl.v = y0, q.tr.u = x1, q.tr.v = y0;
        q.bl.u = x0, q.bl.v = y1, q.br.u = x1, q.br.v = y1;
    } else {
        // Stored turned 90 degrees clockwise: the picture's top edge is the atlas rectangle's right edge.
        float x1 = (r.origin.x + h) / tw, y1 = (r.origin.y + w) / th;
        // w and h measure the upright picture, so a 40 by 20 frame covers 20 texels across and 40
        // down in the atlas.
        q.tl.u = x1, q.tl.v = y0, q.tr.u = x1, q.tr.v = y1;
        q.br.u = x0, q.br.v = y1, q.bl.u = x0, q.bl.v = y0;
    }
    q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    renderer->drawQuads(texture, &q, 1, m_blend, ShaderKind::PositionTextureColor);
}

}  // namespace engine
