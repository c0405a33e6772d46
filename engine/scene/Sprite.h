// A node that shows a rectangle of a texture: a whole picture, a sprite-sheet frame (trimmed or rotated),
// flipped, tinted, with its own blend function and shader. Batches with sprites of the same texture.
//
// Factories return autoreleased sprites. A picture or frame that cannot be found gives an empty sprite
// (no texture, zero size, one log line), never nullptr: check getTexture() to tell.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    /// `rect` of the picture, in pixels, origin top-left.
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// The frame of that name in the SpriteFrameCache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows the whole texture (or nothing for nullptr); the content size becomes the texture's.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return m_texture; }
    /// Shows `rect` of the texture (pixels, origin top-left); the content size becomes the rect's size.
    void setTextureRect(const Rect& rect);
    /// As above, for a frame stored rotated 90 degrees clockwise and trimmed out of `untrimmedSize`.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }

    /// Shows the frame (texture, rectangle, trim offset, rotation); the content size is its original size.
    void setSpriteFrame(SpriteFrame* frame);
    /// The frame of that name in the SpriteFrameCache; logs and changes nothing when there is none.
    void setSpriteFrame(const std::string& name);
    /// A new frame describing what the sprite shows now (autoreleased), or nullptr without a texture.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    /// PositionTextureColor by default; Grey gives the toolkit's grey look.
    void setShaderKind(ShaderKind kind) { m_shader = kind; }
    ShaderKind getShaderKind() const { return m_shader; }

    /// The quad in content space, with texture coordinates (colours are filled in when drawn).
    const V2F_C4B_T2F_Quad& getQuad() const { return m_quad; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Sprite() = default;

private:
    template <typename Init>
    static Sprite* make(Init&& init);
    void updateQuad();

    Texture2D* m_texture = nullptr;  // retained
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_frameOffset;  // trim offset of the frame, y up
    Size m_untrimmedSize;
    bool m_flippedX = false, m_flippedY = false;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    ShaderKind m_shader = ShaderKind::PositionTextureColor;
    V2F_C4B_T2F_Quad m_quad;
};

}  // namespace engine
