// A rectangle of a texture that a sprite shows, with the trimming data of a sprite sheet.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /// The whole texture, or `rect` of it in pixels (origin top-left); autoreleased; nullptr without a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    /// A frame of a picture file through the texture cache; nullptr when the picture cannot be loaded.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_texture; }
    /// The frame's rectangle in the texture, pixels, origin top-left (unrotated size).
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    /// Offset of the trimmed rectangle's centre from the untrimmed centre, y up.
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    /// Nine-slice cap insets attached to the frame: the centre area, in the picture's pixels, origin top-left.
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    Rect m_capInsets;
};

}  // namespace engine
