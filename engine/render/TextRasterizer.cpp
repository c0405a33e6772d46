// Sections: [Characters] [Paragraph analysis] [Runs and measuring] [Wrapping] [Lines] [Drawing] [Effects]
#include "engine/render/TextRasterizer.h"

#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/LineBreaker.h"

namespace engine {

namespace {

// -- [Characters] -------------------------------------------------------------------------------------------

/// The script tag HarfBuzz shapes a character with, or nullptr for characters of every script.
const char* scriptOf(char32_t c) {
    // The multiplication and division signs, 0xD7 and 0xF7, sit among the Latin-1 letters but
    // belong to no script, so they are left to take their neighbours' script.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
        (c >= 0x1E00 && c <= 0x1EFF))
        return "Latn";
    if (c >= 0x370 && c <= 0x3FF) return "Grek";
    if (c >= 0x1F00 && c <= 0x1FFF) return "Grek";
    if (c >= 0x400 && c <= 0x52F) return "Cyrl";
    if (c >= 0x590 && c <= 0x5FF) return "Hebr";
    // The Arabic-Indic digits 0x660 to 0x669 are cut out of the block and answer nullptr, so
    // analyse picks their script from the surrounding characters.
    if ((c >= 0x600 && c <= 0x6FF && !(c >= 0x660 && c <= 0x669)) || (c >= 0x750 && c <= 0x77F) ||
        (c >= 0x8A0 && c <= 0x8FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
        return "Arab";
    if (c >= 0xE00 && c <= 0xE7F) return "Thai";
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF)) return "Hang";
    if (c >= 0x3040 && c <= 0x309F) return "Hira";
    if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return "Kana";
    if ((c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF))
        return "Hani";
    return nullptr;
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// -- [Paragraph analysis] -----------------------------------------------------------------------------------

/// The chain of a label's font at its size. A face is opened when a character asks for it, so a text its
/// first face covers opens no other (the CJK collection alone is megabytes of tables).
class Fonts {
public:
    Fonts(FontRegistry* registry, const std::vector<FontFace>& chain, int pixelSize)
        : m_registry(registry), m_pixelSize(pixelSize) {
        // The first face that opens leads: its metrics are the line's least.
        for (const FontFace& face : chain) {
            if (m_faces.empty()) {
                TTF_Font* first = registry->openFont(face, pixelSize);
                if (!first) continue;
                m_fonts.push_back(first);
            } else {
                m_fonts.push_back(nullptr);
            }
            m_faces.push_back(face);
            m_tried.push_back(m_faces.size() == 1);
        }
    }
    size_t size() const { return m_faces.size(); }
    bool empty() const { return m_faces.empty(); }
    /// Face `i`, opened now if it was not yet; nullptr when it does not open.
    TTF_Font* at(size_t i) const {
        if (!m_tried[i]) {
            m_tried[i] = true;
            m_fonts[i] = m_registry->openFont(m_faces[i], m_pixelSize);
        }
        return m_fonts[i];
    }
    /// Face `i` with an outline, where the text used it.
    TTF_Font* outlined(size_t i, int outline) const {
        return m_tried[i] && m_fonts[i] ? m_registry->openFont(m_faces[i], m_pixelSize, outline) : nullptr;
    }

private:
    FontRegistry* m_registry;
    int m_pixelSize;
    std::vector<FontFace> m_faces;
    mutable std::vector<TTF_Font*> m_fonts;
    mutable std::vector<bool> m_tried;
};

/// One paragraph: its characters and, per character, its bidi level, bidi type, font, script and whether a
/// line may start before it.
struct Paragraph {
    std::u32string text;
    std::vector<FriBidiLevel> levels;
    std::vector<FriBidiCharType> types;
    std::vector<int> font;
    std::vector<const char*> script;
    std::vector<bool> breakBefore;
};

Paragraph analyse(const std::u32string& text, const Fonts& fonts, int& missing) {
    Paragraph p;
    p.text = text;
    size_t n = text.size();
    p.levels.assign(n, 0);
    p.types.assign(n, FRIBIDI_TYPE_ON);
    p.font.assign(n, 0);
    p.script.assign(n, nullptr);
    if (n == 0) return p;

    const FriBidiChar* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t), "FriBidi characters are 32-bit");
    fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), p.types.data());
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), p.types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base,
                                             p.levels.data()))
        p.levels.assign(n, 0);

    auto provides = [&](int f, char32_t c) {
        TTF_Font* font = fonts.at(static_cast<size_t>(f));
        return font && TTF_GlyphIsProvided32(font, c) != 0;
    };
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        bool strong = FRIBIDI_IS_STRONG(p.types[i]) != 0;
        // Marks, digits, spaces and punctuation stay in the font of what they follow, so a run is not
        // cut in two by a space that the first font also has.
        if (i > 0 && !strong && provides(p.font[i - 1], c)) {
            p.font[i] = p.font[i - 1];
            continue;
        }
        int chosen = -1;
        for (size_t f = 0; f < fonts.size() && chosen < 0; ++f)
            if (provides(static_cast<int>(f), c)) chosen = static_cast<int>(f);
        if (chosen < 0) {
            bool invisible = c < 0x20 || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                             (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
            if (!invisible) ++missing;
            chosen = i > 0 ? p.font[i - 1] : 0;
        }
        p.font[i] = chosen;
    }

    // Characters of every script take the script of their neighbours at the same bidi level, so digits
    // inside Arabic text are not shaped as Arabic.
    for (size_t i = 0; i < n; ++i) p.script[i] = scriptOf(text[i]);
    for (size_t i = 0; i < n; ++i) {
        if (p.script[i]) continue;
        const char* s = nullptr;
        for (size_t k = i; k-- > 0 && !s;) {
            if (p.levels[k] != p.levels[i]) break;
            s = p.script[k];
        }
        for (size_t k = i + 1; k < n && !s; ++k) {
            if (p.levels[k] != p.levels[i]) break;
            s = scriptOf(text[k]);
        }
        p.script[i] = s ? s : "Zyyy";
    }
    p.breakBefore = LineBreaker::breakOpportunities(text);
    return p;
}

// -- [Runs and measuring] -----------------------------------------------------------------------------------

struct Run {
    size_t begin = 0, end = 0;
    int font = 0;
    FriBidiLevel level = 0;
    const char* script = "Zyyy";
    std::string utf8;
    int width = 0;
};

// Direction and script are state of the font handle, which runs share, so they are set again
// before each measuring and each drawing. Using the same settings in both keeps the drawn text in
// step with the measured widths. An odd level means right to left.
void prepareFont(TTF_Font* font, const Run& run) {
    TTF_SetFontDirection(font, (run.level & 1) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, run.script);
}

int measureRun(TTF_Font* font, const Run& run) {
    if (run.utf8.empty()) return 0;
    prepareFont(font, run);
    int w = 0, h = 0;
    // A run that cannot be measured counts as zero wide, so the runs after it close up instead of
    // the whole line failing.
    if (TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// The runs of characters [begin, end) of a paragraph in visual order (left to right), with widths.
std::vector<Run> visualRuns(const Paragraph& p, size_t begin, size_t end, const Fonts& fonts) {
    std::vector<Run> runs;
    for (size_t i = begin; i < end; ++i) {
        bool same = !runs.empty() && runs.back().font == p.font[i] && runs.back().level == p.levels[i] &&
                    std::char_traits<char>::compare(runs.back().script, p.script[i], 4) == 0;
        if (!same) {
            Run r;
            r.begin = i;
            r.font = p.font[i];
            r.level = p.levels[i];
            r.script = p.script[i];
            runs.push_back(r);
        }
        runs.back().end = i + 1;
        if (p.text[i] != '\t')
            appendUtf8(runs.back().utf8, p.text[i]);
        else
            runs.back().utf8 += ' ';
    }
    for (Run& r : runs) r.width = measureRun(fonts.at(static_cast<size_t>(r.font)), r);

    std::vector<int> levels;
    for (const Run& r : runs) levels.push_back(r.level);
    std::vector<Run> ordered;
    ordered.reserve(runs.size());
    for (size_t i : TextRasterizer::visualOrder(levels)) ordered.push_back(std::move(runs[i]));
    runs = std::move(ordered);
    return runs;
}

int widthOf(const std::vector<Run>& runs) {
    int w = 0;
    for (const Run& r : runs) w += r.width;
    return w;
}

// Answers `begin` when the range holds nothing but spaces, which makes an empty line rather than a
// reversed range.
size_t trimEnd(const Paragraph& p, size_t begin, size_t end) {
    while (end > begin && isSpace(p.text[end - 1])) --end;
    return end;
}

// -- [Wrapping] ---------------------------------------------------------------------------------------------

bool canBreakBefore(const Paragraph& p, size_t i, bool anywhere) {
    if (p.breakBefore[i]) return true;
    // Anywhere still keeps a mark with its base and spaces at the end of a line.
    return anywhere && p.types[i] != FRIBIDI_TYPE_NSM && !isSpace(p.text[i]);
}

struct LineRange {
    size_t begin, end;
};

// Splits greedily: each line takes the last allowed break that still fits. With a width of 100,
// words of 30 and spaces of 10, "foo bar baz" tries breaks at 4 (30 wide), 8 (70) and 11 (110),
// keeps 8, and gives "foo bar" and "baz". A width of 0 or less means no wrapping.
std::vector<LineRange> wrap(const Paragraph& p, int maxWidth, bool anywhere, const Fonts& fonts) {
    size_t n = p.text.size();
    std::vector<LineRange> lines;
    if (maxWidth <= 0 || n == 0) {
        lines.push_back({0, n});
        return lines;
    }
    // Every candidate is laid out afresh from the line's start, because joined letters, ligatures
    // and kerning make the width of a text differ from the sum of its pieces. Trailing spaces are
    // left out, so they cannot push a word to the next line.
    auto fits = [&](size_t b, size_t e) { return widthOf(visualRuns(p, b, trimEnd(p, b, e), fonts)) <= maxWidth; };
    size_t start = 0;
    while (start < n) {
        size_t best = 0;
        for (size_t c = start + 1; c <= n; ++c) {
            if (c < n && !canBreakBefore(p, c, anywhere)) continue;
            if (!fits(start, c)) break;
            best = c;
        }
        if (best == 0) {
            // Not even one word fits: cut it between characters (never before a mark).
            best = start + 1;
            while (best < n && p.types[best] == FRIBIDI_TYPE_NSM) ++best;
            // At least one character with its marks is taken before this loop, even if it is wider
            // than the line; without that `start` would not advance and the outer loop would not
            // end. The punctuation rules of canBreakBefore do not apply here.
            for (size_t c = best + 1; c <= n; ++c) {
                if (c < n && p.types[c] == FRIBIDI_TYPE_NSM) continue;
                if (!fits(start, c)) break;
                best = c;
            }
        }
        lines.push_back({start, trimEnd(p, start, best)});
        start = best;
        while (start < n && isSpace(p.text[start])) ++start;
    }
    return lines;
}

// -- [Lines] ------------------------------------------------------------------------------------------------

struct Line {
    std::vector<Run> runs;
    std::string text;  // logical order
    int width = 0;
    // `ascent` is the distance from the line's top down to the baseline that its runs share.
    int ascent = 0, height = 0;
};

/// The characters of `range` in a paragraph as one line: its runs, and the tallest metrics of their fonts.
Line layoutLine(const Paragraph& p, const LineRange& range, const Fonts& fonts) {
    Line line;
    line.runs = visualRuns(p, range.begin, range.end, fonts);
    for (size_t i = range.begin; i < range.end; ++i) appendUtf8(line.text, p.text[i]);
    line.width = widthOf(line.runs);
    TTF_Font* first = fonts.at(0);
    int descent = -TTF_FontDescent(first);
    line.ascent = TTF_FontAscent(first);
    int skip = TTF_FontLineSkip(first);
    for (const Run& r : line.runs) {
        TTF_Font* font = fonts.at(static_cast<size_t>(r.font));
        line.ascent = std::max(line.ascent, TTF_FontAscent(font));
        descent = std::max(descent, -TTF_FontDescent(font));
        skip = std::max(skip, TTF_FontLineSkip(font));
    }
    line.height = std::max(skip, line.ascent + descent);
    return line;
}

/// Every paragraph of `all` ('\n' starts one) wrapped into lines `maxWidth` wide (0: no wrapping); counts
/// the characters no font provides into `missing`.
std::vector<Line> layoutLines(const std::u32string& all, bool breakAnywhere, int maxWidth, const Fonts& fonts,
                              int& missing) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start <= all.size()) {
        size_t nl = all.find(U'\n', start);
        if (nl == std::u32string::npos) nl = all.size();
        std::u32string para = all.substr(start, nl - start);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        const Paragraph p = analyse(para, fonts, missing);
        for (const LineRange& range : wrap(p, maxWidth, breakAnywhere, fonts))
            lines.push_back(layoutLine(p, range, fonts));
        start = nl + 1;
    }
    if (all.empty()) lines.clear();
    return lines;
}

// -- [Drawing] ----------------------------------------------------------------------------------------------

/// Coverage (0..255) of a width x height picture, rows top to bottom.
struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> a;
    Coverage(int w, int h) : width(w), height(h), a(static_cast<size_t>(w) * h, 0) {}
    uint8_t at(int x, int y) const {
        // Reading outside answers 0, which lets boxBlur reach past the edges and paintOver shift
        // the picture without bounds checks of their own.
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : a[static_cast<size_t>(y) * width + x];
    }
};

void blitRun(Coverage& dst, TTF_Font* font, const Run& run, int x, int y) {
    if (run.utf8.empty()) return;
    prepareFont(font, run);
    // Drawn in white because only the alpha channel is read back; the real colours come later in
    // paintOver.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* argb =
        s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
        SDL_LockSurface(argb);
        for (int sy = 0; sy < argb->h; ++sy) {
            int dy = y + sy;
            if (dy < 0 || dy >= dst.height) continue;
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                    static_cast<size_t>(sy) * argb->pitch);
            for (int sx = 0; sx < argb->w; ++sx) {
                int dx = x + sx;
                if (dx < 0 || dx >= dst.width) continue;
                uint8_t alpha = static_cast<uint8_t>(row[sx] >> 24);
                uint8_t& d = dst.a[static_cast<size_t>(dy) * dst.width + dx];
                // Taking the larger value instead of adding keeps neighbouring glyphs that overlap
                // from growing too dense at their soft edges.
                d = std::max(d, alpha);
            }
        }
        SDL_UnlockSurface(argb);
        // The converted surface is a second one to free only when a conversion took place;
        // otherwise `argb` is `s`, which is freed below.
        if (argb != s) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
}

/// The picture around the text box: shadow and outline reach past the box, and the picture takes them in.
struct Canvas {
    int outline = 0, blur = 0;
    int shadowX = 0, shadowY = 0;  // the shadow's offset in pixels, y down
    int padL = 0, padR = 0, padT = 0, padB = 0;
    int width = 0, height = 0;
};

Canvas canvasFor(const TextStyle& style, int boxW, int boxH) {
    Canvas c;
    c.outline = std::max(0, style.outlineSize);
    c.blur = std::max(0, style.shadowBlur);
    c.shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.width)) : 0;
    c.shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadowOffset.height)) : 0;  // picture y is down
    int spread = c.outline + (style.shadow ? c.blur : 0);
    c.padL = spread + std::max(0, -c.shadowX);
    c.padR = spread + std::max(0, c.shadowX);
    c.padT = spread + std::max(0, -c.shadowY);
    c.padB = spread + std::max(0, c.shadowY);
    c.width = boxW + c.padL + c.padR;
    c.height = boxH + c.padT + c.padB;
    return c;
}

/// Draws the glyph coverage of the lines, from `top` pixels down the text box `boxW` wide, and that of
/// their outline when the canvas has one.
void drawLines(const std::vector<Line>& lines, TextHAlignment hAlign, const Fonts& fonts,
               const std::vector<TTF_Font*>& outlineFonts, int top, int boxW, const Canvas& c, Coverage& glyphs,
               Coverage& outlined) {
    int y = top;
    for (const Line& line : lines) {
        int x = 0;
        if (hAlign == TextHAlignment::CENTER) x = (boxW - line.width) / 2;
        if (hAlign == TextHAlignment::RIGHT) x = boxW - line.width;
        int baseline = y + line.ascent;
        for (const Run& run : line.runs) {
            TTF_Font* font = fonts.at(static_cast<size_t>(run.font));
            int runTop = baseline - TTF_FontAscent(font);
            blitRun(glyphs, font, run, c.padL + x, c.padT + runTop);
            if (c.outline > 0 && outlineFonts[run.font])
                blitRun(outlined, outlineFonts[run.font], run, c.padL + x - c.outline, c.padT + runTop - c.outline);
            x += run.width;
        }
        y += line.height;
    }
}

/// Glyphs may reach past the box; the box clips them, as a fixed-size label does.
void clipToBox(Coverage& glyphs, const Canvas& c, int boxW, int boxH) {
    for (int py = 0; py < c.height; ++py)
        for (int px = 0; px < c.width; ++px)
            if (px < c.padL || px >= c.padL + boxW || py < c.padT || py >= c.padT + boxH)
                glyphs.a[static_cast<size_t>(py) * c.width + px] = 0;
}

// -- [Effects] ----------------------------------------------------------------------------------------------

Coverage boxBlur(const Coverage& src, int radius) {
    if (radius <= 0) return src;
    Coverage tmp(src.width, src.height), out(src.width, src.height);
    int span = 2 * radius + 1;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += src.at(x + k, y);
            tmp.a[static_cast<size_t>(y) * src.width + x] = static_cast<uint8_t>(sum / span);
        }
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += tmp.at(x, y + k);
            out.a[static_cast<size_t>(y) * src.width + x] = static_cast<uint8_t>(sum / span);
        }
    return out;
}

/// Paints `color` with the coverage, offset by (dx, dy) pixels, over premultiplied `pixels`.
void paintOver(std::vector<uint8_t>& pixels, int width, int height, const Coverage& cov, int dx, int dy,
               const Color4B& color) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The effective alpha is coverage times colour alpha: 128 and 128 give 16384 / 255 =
            // 64. The straight colour is multiplied by it while what lies below keeps 255 - 64 =
            // 191 parts, so red 200 over a stored 50 gives (12800 + 9550) / 255 = 87. The result
            // stays premultiplied for the next layer.
            int a = cov.at(x - dx, y - dy) * color.a / 255;
            if (a == 0) continue;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            int inv = 255 - a;
            p[0] = static_cast<uint8_t>((color.r * a + p[0] * inv) / 255);
            p[1] = static_cast<uint8_t>((color.g * a + p[1] * inv) / 255);
            p[2] = static_cast<uint8_t>((color.b * a + p[2] * inv) / 255);
            p[3] = static_cast<uint8_t>(a + p[3] * inv / 255);
        }
}

/// The picture's premultiplied pixels: the shadow (of the glyphs and their outline, blurred), the outline,
/// then the text.
std::vector<uint8_t> paintLayers(const TextStyle& style, const Canvas& c, const Coverage& glyphs,
                                 const Coverage& outlined) {
    std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4, 0);
    if (style.shadow) {
        Coverage body = c.outline > 0 ? outlined : glyphs;
        if (c.outline > 0)
            for (size_t i = 0; i < body.a.size(); ++i) body.a[i] = std::max(body.a[i], glyphs.a[i]);
        paintOver(pixels, c.width, c.height, boxBlur(body, c.blur), c.shadowX, c.shadowY, style.shadowColor);
    }
    if (c.outline > 0) paintOver(pixels, c.width, c.height, outlined, 0, 0, style.outlineColor);
    paintOver(pixels, c.width, c.height, glyphs, 0, 0, style.textColor);
    return pixels;
}

}  // namespace

TextBitmap TextRasterizer::render(const std::string& text, const TextStyle& style, bool drawPixels) {
    TextBitmap out;
    int pixelSize = static_cast<int>(std::lround(style.fontSize));
    if (pixelSize <= 0) pixelSize = 1;
    FontRegistry* registry = FontRegistry::getInstance();
    const Fonts fonts(registry, registry->chainFor(style.fontName), pixelSize);
    int boxW = static_cast<int>(std::ceil(std::max(0.0f, style.dimensions.width)));
    int boxH = static_cast<int>(std::ceil(std::max(0.0f, style.dimensions.height)));
    if (fonts.empty()) {
        log("Label: no font could be opened for \"%s\"; the text is not drawn", style.fontName.c_str());
        out.contentSize = Size(static_cast<float>(boxW), static_cast<float>(boxH));
        return out;
    }

    const std::vector<Line> lines =
        layoutLines(utf8ToUtf32(text), style.lineBreakWithoutSpace, boxW, fonts, out.missingGlyphs);
    if (out.missingGlyphs > 0)
        log("Label: %d character(s) of \"%.40s\" have no glyph in any font of the chain", out.missingGlyphs,
            text.c_str());

    int textW = 0, textH = 0;
    for (const Line& l : lines) {
        textW = std::max(textW, l.width);
        textH += l.height;
        out.lines.push_back(l.text);
    }
    int W = boxW > 0 ? boxW : textW;
    int H = boxH > 0 ? boxH : textH;
    out.contentSize = Size(static_cast<float>(W), static_cast<float>(H));
    out.lineCount = static_cast<int>(lines.size());
    if (!drawPixels || W <= 0 || H <= 0 || lines.empty()) return out;

    // Draw the glyph coverage of the text box.
    int top = 0;
    if (boxH > 0 && style.vAlign == TextVAlignment::CENTER) top = (H - textH) / 2;
    if (boxH > 0 && style.vAlign == TextVAlignment::BOTTOM) top = H - textH;
    const Canvas canvas = canvasFor(style, W, H);
    Coverage glyphs(canvas.width, canvas.height), outlined(canvas.width, canvas.height);
    std::vector<TTF_Font*> outlineFonts;
    if (canvas.outline > 0)
        for (size_t i = 0; i < fonts.size(); ++i) outlineFonts.push_back(fonts.outlined(i, canvas.outline));
    drawLines(lines, style.hAlign, fonts, outlineFonts, top, W, canvas, glyphs, outlined);
    if (boxH > 0 || boxW > 0) clipToBox(glyphs, canvas, W, H);

    out.width = canvas.width;
    out.height = canvas.height;
    out.boxOrigin = Vec2(static_cast<float>(canvas.padL), static_cast<float>(canvas.padB));
    out.pixels = paintLayers(style, canvas, glyphs, outlined);
    return out;
}

// Applies the bidi reordering to items with the given levels and answers their indices from left
// to right. Levels {0, 1, 2, 1, 0}, a number inside right-to-left text, give 0, 3, 2, 1, 4: level
// 2 turns a single item, then level 1 turns the middle three.
std::vector<size_t> TextRasterizer::visualOrder(const std::vector<int>& levels) {
    std::vector<size_t> order(levels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (levels.empty()) return order;
    // Plain ints: FriBidi's level type is a signed char, too small for a "none yet" of 255.
    int highest = 0, lowest = INT_MAX;
    for (int level : levels) {
        highest = std::max(highest, level);
        lowest = std::min(lowest, level);
    }
    // Stops at the lowest odd level, since even levels read left to right and need no turn of
    // their own. With all levels 0 this is 1, above the highest, so the order stays as it was.
    const int lowestOdd = (lowest % 2 == 1) ? lowest : lowest + 1;
    // Going from the highest level down turns nested stretches first, so an inner left-to-right
    // part is turned again with its surroundings and ends up reading forwards.
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && levels[order[j]] >= level) ++j;
            std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace engine
