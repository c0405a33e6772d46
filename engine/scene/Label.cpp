// Sections: [Creation] [Setters] [System font] [Bitmap font] [Drawing]
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
// Keeps the slash, so a page name can be appended directly: "fonts/num.fnt" gives "fonts/", and a
// bare "num.fnt" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

/// The break opportunities of a text of several paragraphs ('\n' ends one).
std::vector<bool> breakOpportunities(const std::u32string& text) {
    // One flag per character, true where a line may start. The flag of a '\n' itself stays false;
    // placeBMGlyphs ends the line there without asking.
    std::vector<bool> breaks(text.size(), false);
    for (size_t start = 0; start < text.size();) {
        // Without a further '\n' find returns npos, which min turns into the end of the text. For
        // "ab\ncd" the paragraphs are [0, 2) and [3, 5).
        size_t end = std::min(text.find(U'\n', start), text.size());
        const std::vector<bool> paragraph = LineBreaker::breakOpportunities(text.substr(start, end - start));
        std::copy(paragraph.begin(), paragraph.end(), breaks.begin() + static_cast<long>(start));
        start = end + 1;
    }
    return breaks;
}

// Places `r`, given in node space with y up, through `t`. Texture rows run top to bottom, so v0
// goes to the upper corners and v1 to the lower ones.
V2F_C4B_T2F_Quad quadFor(const Rect& r, const AffineTransform& t, const Color4B& color, float u0, float v0, float u1,
                         float v1) {
    V2F_C4B_T2F_Quad q;
    q.bl = {t.apply(Vec2(r.getMinX(), r.getMinY())), color, u0, v1};
    q.br = {t.apply(Vec2(r.getMaxX(), r.getMinY())), color, u1, v1};
    q.tl = {t.apply(Vec2(r.getMinX(), r.getMaxY())), color, u0, v0};
    q.tr = {t.apply(Vec2(r.getMaxX(), r.getMaxY())), color, u1, v0};
    return q;
}
}  // namespace

// -- [Creation] ---------------------------------------------------------------------------------------------

Label::Label() = default;
Label::~Label() = default;

Label* Label::create() {
    return createWithSystemFont("", "", 12, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label();
    label->initWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
    return autoreleased(label);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

// The label is returned even when the font cannot be loaded; it then has zero size and draws
// nothing.
Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               int maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label();
    label->initWithBMFont(fntFile, text, hAlign, maxLineWidth, imageOffset);
    return autoreleased(label);
}

// The style is filled in before relayout, which measures the text at once, so the content size is
// valid as soon as the label exists.
bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_isBMFont = false;
    m_text = text;
    m_style.fontName = fontName;
    m_style.fontSize = fontSize;
    m_style.dimensions = dimensions;
    m_style.hAlign = hAlign;
    m_style.vAlign = vAlign;
    relayout();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign, int maxLineWidth,
                           const Vec2& imageOffset) {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Set before relayout, which chooses between the two layouts by this flag.
    m_isBMFont = true;
    m_fntFile = fntFile;
    m_text = text;
    m_style.hAlign = hAlign;
    m_maxLineWidth = std::max(0, maxLineWidth);
    m_imageOffset = imageOffset;
    m_bmFont = BMFontConfiguration::getOrLoad(fntFile);
    if (m_bmFont) {
        // The font names its page picture relative to its own folder. If the picture is missing,
        // the text is still laid out and measured from the font's numbers, but drawBMFont draws
        // nothing.
        std::string page = folderOf(fntFile) + m_bmFont->getPageFile();
        m_pageTexture = TextureCache::getInstance()->addImage(page);
        if (!m_pageTexture) log("Label: page picture \"%s\" of \"%s\" cannot be loaded", page.c_str(), fntFile.c_str());
    }
    relayout();
    return m_bmFont != nullptr;
}

// -- [Setters] ----------------------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    // Like the other layout setters, returns early on an unchanged value: relayout measures the
    // whole text again, and callers may set the same text every frame.
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (size == m_style.fontSize) return;
    m_style.fontSize = size;
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    if (name == m_style.fontName) return;
    m_style.fontName = name;
    relayout();
}

void Label::setDimensions(float width, float height) {
    Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == m_style.dimensions) return;
    m_style.dimensions = d;
    // A bitmap font wraps at m_maxLineWidth, so the width is carried over in whole pixels (120.7
    // becomes 120). The height plays no part in its layout.
    if (m_isBMFont) m_maxLineWidth = static_cast<int>(d.width);
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlign) {
    if (hAlign == m_style.hAlign) return;
    m_style.hAlign = hAlign;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment vAlign) {
    if (vAlign == m_style.vAlign) return;
    m_style.vAlign = vAlign;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == m_style.hAlign && vAlign == m_style.vAlign) return;
    m_style.hAlign = hAlign;
    m_style.vAlign = vAlign;
    relayout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == m_style.lineBreakWithoutSpace) return;
    m_style.lineBreakWithoutSpace = breakWithoutSpace;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // Negative widths become 0, which switches wrapping off in placeBMGlyphs.
    int w = std::max(0, static_cast<int>(width));
    if (w == m_maxLineWidth) return;
    m_maxLineWidth = w;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == m_style.textColor) return;
    // drawBMFont reads this colour at each draw, so a bitmap label needs nothing more; the flag
    // below makes a system-font label draw its picture again.
    m_style.textColor = color;
    m_pictureDirty = true;  // the colour changes pixels, not the layout
}

// Shadow and outline are drawn into the system-font picture and may spill outside the text box.
// The content size stays as it was, so marking the picture is enough.
void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    m_style.shadow = true;
    m_style.shadowColor = color;
    m_style.shadowOffset = offset;
    m_style.shadowBlur = std::max(0, blurRadius);
    m_pictureDirty = true;
}

void Label::enableOutline(const Color4B& color, int size) {
    m_style.outlineColor = color;
    m_style.outlineSize = std::max(0, size);
    m_pictureDirty = true;
}

void Label::disableEffect() {
    m_style.shadow = false;
    // Size 0 means no outline. The colours and the shadow's offset and blur stay in the style but
    // have no effect until an effect is enabled again.
    m_style.outlineSize = 0;
    m_pictureDirty = true;
}

void Label::relayout() {
    if (m_isBMFont) {
        layoutBMFont();
    } else {
        layoutSystemFont();
    }
}

// -- [System font] ------------------------------------------------------------------------------------------

void Label::layoutSystemFont() {
    // Computes sizes alone. Pixels are drawn later by getTexture, so several changes before the
    // next draw cost one rasterisation.
    TextBitmap layout = TextRasterizer::render(m_text, m_style, false);
    m_lineCount = layout.lineCount;
    setContentSize(layout.contentSize);
    m_pictureDirty = true;
}

// Draws a system-font text on demand: while m_pictureDirty is set, it renders the text and puts it
// into a shared atlas slot, or into a texture of its own when the atlas gives none. An empty
// picture leaves neither, and the result is null. m_boxOrigin is updated in the same pass, so read
// it after this call.
Texture2D* Label::getTexture() {
    if (m_isBMFont) return m_pageTexture.get();
    if (m_pictureDirty) {
        m_pictureDirty = false;
        // At most one of m_slot and m_texture is in use. Both are let go first, so a text that now
        // draws nothing does not go on showing its old picture.
        m_slot.reset();
        m_texture.reset();
        TextBitmap bitmap = TextRasterizer::render(m_text, m_style, true);
        if (!bitmap.pixels.empty()) {
            // The GL copy is enough while the context lives; a new one gets the text rasterised again.
            auto redraw = [text = m_text, style = m_style] { return TextRasterizer::render(text, style, true).pixels; };
            m_slot = TextAtlas::getInstance()->place(bitmap.pixels, bitmap.width, bitmap.height, redraw);
            if (!m_slot) {
                // The pixels from render are premultiplied already; createWithRGBA would multiply
                // by alpha a second time and darken soft edges.
                m_texture = Texture2D::createWithPremultipliedRGBA(bitmap.pixels.data(), bitmap.width, bitmap.height);
                m_texture->setRedraw(redraw);
            }
        }
        m_boxOrigin = bitmap.boxOrigin;
    }
    return m_slot ? m_slot->texture() : m_texture.get();
}

Rect Label::getTextureRect() {
    // Called first because it may redraw the text and so change m_slot, which is read below.
    Texture2D* texture = getTexture();
    if (!texture || m_isBMFont) return Rect();
    // An atlas texture holds other texts too, so the rectangle is the slot's part of it, in
    // pixels; a texture of its own is covered whole.
    if (m_slot)
        return Rect(static_cast<float>(m_slot->x()), static_cast<float>(m_slot->y()),
                    static_cast<float>(m_slot->width()), static_cast<float>(m_slot->height()));
    return Rect(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

// Renders afresh and leaves the atlas slot and the dirty flag alone, so it can be called without
// affecting what is on screen.
TextBitmap Label::drawPicture() const {
    if (m_isBMFont) return TextBitmap();
    return TextRasterizer::render(m_text, m_style, true);
}

// -- [Bitmap font] ------------------------------------------------------------------------------------------

struct Label::PlacedGlyph {
    const BMFontConfiguration::Glyph* glyph;  // null for a space the font has no glyph for
    float x;                                  // from the line's start
    bool space;
    bool breakBefore;  // a line may start here (LineBreaker)
};

void Label::layoutBMFont() {
    // Dropped before the font check, so a label without a font keeps no old quads.
    m_glyphQuads.clear();
    m_lineCount = 0;
    if (!m_bmFont) {
        setContentSize(Size::ZERO);
        return;
    }
    const BMFontConfiguration& font = *m_bmFont;
    // A font without a space glyph still separates words.
    int spaceAdvance = font.getFontSize() > 0 ? font.getFontSize() / 3 : font.getLineHeight() / 4;
    // A font size of 24 gives a space of 8. The same advance goes to placing and to measuring,
    // otherwise the widths would not match the glyph positions.
    const std::vector<GlyphLine> lines = placeBMGlyphs(spaceAdvance);

    std::vector<float> widths(lines.size(), 0.0f);
    float contentW = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        widths[i] = widthOfBMLine(lines[i], spaceAdvance);
        // The widest line sets the content width, and the other lines are aligned within it, not
        // within m_maxLineWidth.
        contentW = std::max(contentW, widths[i]);
    }
    float lineH = static_cast<float>(font.getLineHeight());
    float contentH = lineH * static_cast<float>(lines.size());
    // placeBMGlyphs starts with one line even for an empty text, so height and line count are set
    // to 0 here.
    if (m_text.empty()) contentH = 0;
    m_lineCount = m_text.empty() ? 0 : static_cast<int>(lines.size());
    setContentSize(Size(contentW, contentH));

    buildBMGlyphQuads(lines, widths, contentW, contentH);
}

// Walks the text with a pen that holds the x position after the last glyph, and starts a new line
// at each '\n' or when carryLastWord is called for a glyph that does not fit. Positions count from
// the line's left edge; alignment comes later in buildBMGlyphQuads.
std::vector<Label::GlyphLine> Label::placeBMGlyphs(int spaceAdvance) {
    const BMFontConfiguration& font = *m_bmFont;
    std::vector<GlyphLine> lines(1);
    std::u32string missing;
    float penX = 0;
    char32_t prev = 0;
    const std::u32string text = utf8ToUtf32(m_text);
    const std::vector<bool> breaks = breakOpportunities(text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == '\n') {
            lines.emplace_back();
            penX = 0;
            // No kerning across a line end: 0 means there is no previous character.
            prev = 0;
            continue;
        }
        const BMFontConfiguration::Glyph* g = font.glyph(c);
        bool space = c == ' ';
        if (!g && !space) {
            // Each missing character is listed once. It takes no room and leaves `prev` alone, so
            // its neighbours are kerned as if they stood side by side.
            if (missing.find(c) == std::u32string::npos) missing.push_back(c);
            continue;
        }
        float advance = g ? static_cast<float>(g->xAdvance) : static_cast<float>(spaceAdvance);
        float kern = prev ? static_cast<float>(font.kerning(prev, c)) : 0.0f;
        // A space may run past the limit, as it is dropped if the line breaks after it. A glyph on
        // an empty line is placed even when wider than the limit; otherwise it would open new
        // lines without end.
        if (m_maxLineWidth > 0 && !space && !lines.back().empty() &&
            penX + kern + advance > static_cast<float>(m_maxLineWidth)) {
            carryLastWord(lines, penX, breaks[i]);
            kern = 0;
        }
        lines.back().push_back({g, penX + kern, space, breaks[i]});
        penX += kern + advance;
        prev = c;
    }
    if (!missing.empty() && !m_loggedMissing) logMissingBMGlyphs(missing);
    return lines;
}

// With a limit of 50 and every advance 10, "aaa bbb" overflows at the second b (50 + 10 > 50). The
// nearest break is before the first b, at index 4 and x 40. That b moves to x 0 on the new line,
// the space is dropped from the old one, and the pen goes from 50 to 10.
void Label::carryLastWord(std::vector<GlyphLine>& lines, float& penX, bool breakHere) {
    // Move what follows the line's last break opportunity to a new line; a word longer than the line is cut
    // where it overflows.
    GlyphLine& line = lines.back();
    // When the overflowing character may itself start a line, nothing is carried and the new line
    // begins empty. A cut of 0 means that no break has been found yet.
    size_t cut = breakHere ? line.size() : 0;
    // Searches backwards for the last break and stops at index 1, because a cut at 0 would leave
    // an empty line behind.
    for (size_t k = line.size(); cut == 0 && k-- > 1;)
        if (line[k].breakBefore) cut = k;
    GlyphLine carried;
    if (cut > 0) carried.assign(line.begin() + static_cast<long>(cut), line.end());
    line.resize(cut > 0 ? cut : line.size());
    while (!line.empty() && line.back().space) line.pop_back();
    // The carried glyphs keep their distances from one another; the first one lands at x 0.
    float shift = carried.empty() ? 0 : carried.front().x;
    for (PlacedGlyph& p : carried) p.x -= shift;
    // push_back may move the vector's elements, so `line` must not be used after this.
    lines.push_back(std::move(carried));
    penX = penX - shift;
    // With nothing carried the shift was 0 and the pen still stands at the old line's end, so it
    // is reset here.
    if (lines.back().empty()) penX = 0;
}

void Label::logMissingBMGlyphs(const std::u32string& missing) {
    // Keeps later relayouts of this label silent, so a text that changes often does not fill the
    // log.
    m_loggedMissing = true;
    std::string list;
    for (char32_t c : missing) list += (list.empty() ? "U+" : ", U+") + std::to_string(static_cast<unsigned>(c));
    log("Label: bitmap font \"%s\" has no glyph for %zu character(s) of \"%.40s\" (skipped: code points %s)",
        m_fntFile.c_str(), missing.size(), m_text.c_str(), list.c_str());
}

// Takes the further of pen and picture for each glyph, as a glyph may reach past its advance: at x
// 20 with advance 10, offset 2 and width 12 it ends at 34, not 30. A space that ends the line is
// not counted, which keeps centred and right-aligned text in place.
float Label::widthOfBMLine(const GlyphLine& line, int spaceAdvance) {
    float w = 0;
    for (const PlacedGlyph& p : line) {
        float advance = p.glyph ? static_cast<float>(p.glyph->xAdvance) : static_cast<float>(spaceAdvance);
        float right = p.glyph ? p.x + static_cast<float>(p.glyph->xOffset) + p.glyph->rect.size.width : p.x;
        if (!p.space || &p != &line.back()) w = std::max({w, p.x + advance, right});
    }
    return w;
}

void Label::buildBMGlyphQuads(const std::vector<GlyphLine>& lines, const std::vector<float>& widths, float contentW,
                              float contentH) {
    // Without a page picture 1 stands in as the divisor; drawBMFont then returns before it uses
    // these quads.
    float texW = m_pageTexture ? static_cast<float>(m_pageTexture->getPixelsWide()) : 1.0f;
    float texH = m_pageTexture ? static_cast<float>(m_pageTexture->getPixelsHigh()) : 1.0f;
    float lineH = static_cast<float>(m_bmFont->getLineHeight());
    for (size_t i = 0; i < lines.size(); ++i) {
        float shift = 0;
        // Rounded down so that centred glyphs stay on whole pixels: 101 wide with a line of 50
        // gives 25, not 25.5.
        if (m_style.hAlign == TextHAlignment::CENTER) shift = std::floor((contentW - widths[i]) / 2);
        if (m_style.hAlign == TextHAlignment::RIGHT) shift = contentW - widths[i];
        float lineTop = contentH - lineH * static_cast<float>(i);
        for (const PlacedGlyph& p : lines[i]) {
            // Spaces and empty glyphs only move the pen, so they get no quad.
            if (!p.glyph || p.glyph->rect.size.width <= 0 || p.glyph->rect.size.height <= 0) continue;
            const Rect& src = p.glyph->rect;
            Rect dst(p.x + shift + static_cast<float>(p.glyph->xOffset),
                     lineTop - static_cast<float>(p.glyph->yOffset) - src.size.height, src.size.width, src.size.height);
            // m_imageOffset moves the glyph's rectangle within the page texture and leaves its
            // place in the label unchanged.
            float u0 = (src.getMinX() + m_imageOffset.x) / texW, u1 = (src.getMaxX() + m_imageOffset.x) / texW;
            float v0 = (src.getMinY() + m_imageOffset.y) / texH, v1 = (src.getMaxY() + m_imageOffset.y) / texH;
            // Stored in node space and in white; drawBMFont applies transform and colour to a
            // copy, so moving or tinting the label needs no new layout.
            m_glyphQuads.push_back(quadFor(dst, AffineTransform::IDENTITY, Color4B::WHITE, u0, v0, u1, v1));
        }
    }
}

// -- [Drawing] ----------------------------------------------------------------------------------------------

void Label::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    if (m_isBMFont) {
        drawBMFont(renderer, transform);
    } else {
        drawSystemFont(renderer, transform);
    }
}

void Label::drawSystemFont(Renderer* renderer, const AffineTransform& transform) {
    // Must come before m_boxOrigin is read below, since it may draw the text again and change that
    // origin.
    Texture2D* texture = getTexture();
    if (!texture) return;
    // The text colour is already in the pixels, so the quad carries just the node's own tint and
    // opacity.
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (color.a == 0) return;
    const Rect picture = getTextureRect();
    // Shifts the picture so that the text box's corner, not the picture's, sits at the node's
    // origin: with a box origin of (3, 5) the picture starts at (-3, -5), leaving room for shadow
    // and outline.
    Rect r(-m_boxOrigin.x, -m_boxOrigin.y, picture.size.width, picture.size.height);
    const float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    V2F_C4B_T2F_Quad quad = quadFor(r, transform, color, picture.getMinX() / w, picture.getMinY() / h,
                                    picture.getMaxX() / w, picture.getMaxY() / h);
    renderer->drawQuads(texture, &quad, 1, m_blend, ShaderKind::PositionTextureColor);
}

void Label::drawBMFont(Renderer* renderer, const AffineTransform& transform) {
    if (!m_pageTexture || m_glyphQuads.empty()) return;
    Color3B node = getDisplayedColor();
    const Color4B& text = m_style.textColor;
    // Node colour and text colour are multiplied on the 0 to 255 scale: 200 with 128 gives 25600 /
    // 255 = 100, and 255 leaves the other value unchanged.
    Color4B color(static_cast<uint8_t>(node.r * text.r / 255), static_cast<uint8_t>(node.g * text.g / 255),
                  static_cast<uint8_t>(node.b * text.b / 255),
                  static_cast<uint8_t>(getDisplayedOpacity() * text.a / 255));
    if (color.a == 0) return;
    // Works on a copy because m_glyphQuads must stay untransformed for the next draw.
    std::vector<V2F_C4B_T2F_Quad> quads(m_glyphQuads);
    for (V2F_C4B_T2F_Quad& q : quads) {
        for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            v->vertex = transform.apply(v->vertex);
            v->color = color;
        }
    }
    // All glyphs come from one page texture, so the whole text goes to the renderer in a single
    // call.
    renderer->drawQuads(m_pageTexture.get(), quads.data(), quads.size(), m_blend, ShaderKind::PositionTextureColor);
}

}  // namespace engine
