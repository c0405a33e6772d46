// A text node: system-font text (laid out and drawn into one picture, any interface language) or
// bitmap-font text (one quad per glyph of a ".fnt" page).
//
// create*() return autoreleased labels. Setters lay the text out at once, so getContentSize() is always
// current; the system-font picture is drawn when first needed. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextAtlas.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextStyle.h"
#include "engine/scene/Node.h"

namespace engine {

class BMFontConfiguration;
class Texture2D;

class Label : public Node {
public:
    /// An empty system-font label (default font, size 12).
    static Label* create();
    /// `fontName` is a font file or a family name; both resolve through the font chain (FontRegistry).
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    /// As createWithSystemFont with a font file first in the chain.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    /// A bitmap-font label; an empty label (one log line) when the font cannot be read.
    /// `maxLineWidth` > 0 wraps where LineBreaker allows; `imageOffset` moves every glyph rectangle in the
    /// page picture.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    ~Label() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    bool isBMFont() const { return m_isBMFont; }

    void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_style.fontSize; }
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return m_style.fontName; }
    /// Width 0 = no wrapping; height 0 = as tall as the text (system font; bitmap fonts use the width only).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_style.dimensions; }
    void setHorizontalAlignment(TextHAlignment hAlign);
    void setVerticalAlignment(TextVAlignment vAlign);
    void setAlignment(TextHAlignment hAlign) { setHorizontalAlignment(hAlign); }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return m_style.hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_style.vAlign; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    /// Bitmap fonts: wrap width in units (0 = none).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return static_cast<float>(m_maxLineWidth); }

    /// The text's own colour (the node colour still tints the whole label).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_style.textColor; }
    /// A copy of the glyphs behind the text, moved by `offset` (units, y up) and blurred by `blurRadius`.
    /// The shadow does not change the content size. System fonts only.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    /// An outline of `size` units around the glyphs. System fonts only.
    void enableOutline(const Color4B& color, int size = 1);
    /// Removes shadow and outline.
    void disableEffect();

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    /// Lines of the current layout.
    int getStringNumLines() const { return m_lineCount; }

    /// System font: the texture the text's picture is drawn from, the picture drawn now if needed (nullptr
    /// for an empty text): a page of the shared TextAtlas, or a texture of its own for a picture larger
    /// than a page. Its box starts at getTextureBoxOrigin() pixels from the picture's bottom-left. Bitmap
    /// font: the page picture.
    Texture2D* getTexture();
    Vec2 getTextureBoxOrigin() const { return m_boxOrigin; }
    /// System font: where the picture lies in getTexture(), pixels from the top-left.
    Rect getTextureRect();
    /// System font: the picture as the label shows it, drawn again now (tests and tools).
    TextBitmap drawPicture() const;

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Label();
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign, int maxLineWidth,
                        const Vec2& imageOffset);

private:
    void relayout();
    void layoutSystemFont();
    void layoutBMFont();
    // Steps of layoutBMFont.
    struct PlacedGlyph;
    using GlyphLine = std::vector<PlacedGlyph>;
    std::vector<GlyphLine> placeBMGlyphs(int spaceAdvance);
    static void carryLastWord(std::vector<GlyphLine>& lines, float& penX, bool breakHere);
    void logMissingBMGlyphs(const std::u32string& missing);
    static float widthOfBMLine(const GlyphLine& line, int spaceAdvance);
    void buildBMGlyphQuads(const std::vector<GlyphLine>& lines, const std::vector<float>& widths, float contentW,
                           float contentH);
    void drawSystemFont(Renderer* renderer, const AffineTransform& transform);
    void drawBMFont(Renderer* renderer, const AffineTransform& transform);

    std::string m_text;
    TextStyle m_style;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    int m_lineCount = 0;

    // System font: the drawn picture, made again when the text or its look changes: a place on a shared
    // page, or a texture of its own.
    std::unique_ptr<TextAtlas::Slot> m_slot;
    RefPtr<Texture2D> m_texture;
    bool m_pictureDirty = true;
    Vec2 m_boxOrigin;

    // Bitmap font.
    bool m_isBMFont = false;
    std::string m_fntFile;
    std::shared_ptr<const BMFontConfiguration> m_bmFont;
    RefPtr<Texture2D> m_pageTexture;
    int m_maxLineWidth = 0;
    Vec2 m_imageOffset;
    /// Glyph quads in content space, UVs of the page, white; tinted when drawn.
    std::vector<V2F_C4B_T2F_Quad> m_glyphQuads;
    bool m_loggedMissing = false;
};

}  // namespace engine
