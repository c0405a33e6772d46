// A nine-slice sprite: a picture cut by its cap insets into corners (never scaled), edges (stretched
// along one axis) and a centre (stretched both ways), laid out over the node's preferred size.
//
// Cap insets are the centre area, Rect(x, y, w, h) in the picture's pixels with the origin at its top
// left; Rect::ZERO takes the middle third. Factories return autoreleased nodes; a picture or frame that
// cannot be found gives an empty node (one log line) that draws nothing.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    /// The frame of that name in the SpriteFrameCache.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool init() override;
    /// Shows the frame at its original size; with ZERO insets the frame's own insets (if any) apply.
    bool setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    Texture2D* getTexture() const { return m_texture; }

    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    /// The size the slices are laid out over (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    /// The picture's own size.
    const Size& getOriginalSize() const { return m_originalSize; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Scale9Sprite() = default;

private:
    /// Texture coordinates of a point of the picture (pixels, origin top-left).
    void pictureToUV(float px, float py, float& u, float& v) const;

    Texture2D* m_texture = nullptr;  // retained
    Rect m_rect;                     // in the texture, unrotated size
    bool m_rotated = false;
    Vec2 m_trimOrigin;  // where the trimmed rectangle starts in the picture, origin top-left
    Size m_originalSize;
    Rect m_capInsets;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
