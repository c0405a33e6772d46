/*
 * Turns a list of characters into one page picture and a text description of where each glyph sits
 * on it. makeFont decodes the wanted characters and passes them one by one to drawGlyph, which
 * layers glow, edge and gradient fill on a float canvas, then cuts out the visible part as bytes.
 * Packing can start only when every glyph is drawn, because page width depends on the widest and
 * height on the final shelf. The page is saved before the description, so a failed picture leaves
 * no new description behind.
 */
#include "Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Picture.h"

namespace assettool {
namespace {

// Straight-alpha RGBA canvas; simpler to composite by hand than to coax SDL's blitter into "over".
struct Canvas {
    int w = 0, h = 0;
    std::vector<float> px;  // r, g, b, a in 0..1
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0.f) {}
    // Does no bounds check; callers keep x and y within the canvas, whose pixels start fully
    // transparent.
    float* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Colours here are not premultiplied, so the weighted sum is divided by the resulting alpha. Alpha
// 0.5 over alpha 0.5 gives 0.75, with the new colour counting two thirds and the old one a third.
void over(float* dst, float r, float g, float b, float a) {
    const float outA = a + dst[3] * (1 - a);
    // Two transparent layers would otherwise divide by zero; the pixel stays as it was.
    if (outA <= 0) return;
    dst[0] = (r * a + dst[0] * dst[3] * (1 - a)) / outA;
    dst[1] = (g * a + dst[1] * dst[3] * (1 - a)) / outA;
    dst[2] = (b * a + dst[2] * dst[3] * (1 - a)) / outA;
    dst[3] = outA;
}

// Shift 16 picks red, 8 green and 0 blue from 0xRRGGBB: 0x5FF2FF at 16 gives 0x5F, 95 / 255 =
// 0.37.
float channel(uint32_t rgb, int shift) {
    return static_cast<float>((rgb >> shift) & 0xFF) / 255.f;
}

// Alpha of a rendered glyph surface, as floats.
std::vector<float> alphaOf(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    std::vector<float> a(static_cast<size_t>(c->w) * c->h);
    for (int y = 0; y < c->h; ++y) {
        // Rows are found by pitch, since a surface may pad them beyond w * 4 bytes; the returned
        // array has no padding.
        const auto* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w; ++x) a[static_cast<size_t>(y) * c->w + x] = row[x * 4 + 3] / 255.f;
    }
    SDL_FreeSurface(c);
    return a;
}

// Averages along rows into tmp, then along columns back into a, so no sum reads values already
// blurred in the same direction. Three passes of this box come close to a Gaussian. Coordinates
// clamp at the border, so the window holds 2r + 1 samples everywhere.
void boxBlur(std::vector<float>& a, int w, int h, int r) {
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) sum += a[static_cast<size_t>(y) * w + std::clamp(x + k, 0, w - 1)];
                tmp[static_cast<size_t>(y) * w + x] = sum / static_cast<float>(2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) sum += tmp[static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w + x];
                a[static_cast<size_t>(y) * w + x] = sum / static_cast<float>(2 * r + 1);
            }
    }
}

// A width of 0 marks a blank glyph, which has an advance but no pixels; x and y stay 0 until
// makeFont places it on the page.
struct Glyph {
    uint32_t code = 0;
    int w = 0, h = 0, xoff = 0, yoff = 0, advance = 0, x = 0, y = 0;
    std::vector<uint8_t> rgba;
};

// The lead byte gives the sequence length and its top bits, and each following byte adds six: C3
// A9 becomes (3 << 6) | 0x29 = 0xE9. Order and repeats are kept.
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        // The size check stops a sequence cut off at the end from reading past the string.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80)
        s += static_cast<char>(cp);
    else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

bool drawGlyph(TTF_Font* font, const FontStyle& st, uint32_t cp, Glyph& g) {
    const std::string text = utf8(cp);
    const SDL_Color white{255, 255, 255, 255};
    // The outline width is state kept in the font, so it is set before each rendering and put back
    // to 0 for the metrics below and the next glyph.
    TTF_SetFontOutline(font, 0);
    SDL_Surface* fill = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    TTF_SetFontOutline(font, st.edgeWidth);
    SDL_Surface* edge = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    TTF_SetFontOutline(font, 0);
    if (!fill || !edge) {
        std::fprintf(stderr, "asset-tool: cannot render U+%04X: %s\n", cp, TTF_GetError());
        return false;
    }
    int minx, maxx, miny, maxy, adv;
    TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv);

    // Room for the glow to spread: at the default radius 6 the blur uses 3, reaching 9 pixels in
    // three passes, within a pad of 12.
    const int o = st.edgeWidth, pad = st.glowRadius * 2;
    const int W = edge->w + 2 * pad, H = edge->h + 2 * pad;
    Canvas cv(W, H);
    const auto edgeA = alphaOf(edge);
    const auto fillA = alphaOf(fill);

    std::vector<float> glowA(static_cast<size_t>(W) * H, 0.f);
    for (int y = 0; y < edge->h; ++y)
        for (int x = 0; x < edge->w; ++x)
            glowA[static_cast<size_t>(y + pad) * W + x + pad] = edgeA[static_cast<size_t>(y) * edge->w + x];
    if (st.glowRadius > 0) boxBlur(glowA, W, H, std::max(1, st.glowRadius / 2));
    // Painted from back to front: glow, then edge, then fill. The glow is strengthened by a tenth
    // and capped at full opacity.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            over(cv.at(x, y), channel(st.glow, 16), channel(st.glow, 8), channel(st.glow, 0),
                 std::min(1.f, glowA[static_cast<size_t>(y) * W + x] * 1.1f));
    for (int y = 0; y < edge->h; ++y)
        for (int x = 0; x < edge->w; ++x)
            over(cv.at(x + pad, y + pad), channel(st.edge, 16), channel(st.edge, 8), channel(st.edge, 0),
                 edgeA[static_cast<size_t>(y) * edge->w + x]);
    for (int y = 0; y < fill->h; ++y) {
        // The gradient spans the height of the rendered surface, not the visible ink; a single row
        // takes the top colour and avoids dividing by zero.
        const float t = fill->h > 1 ? static_cast<float>(y) / static_cast<float>(fill->h - 1) : 0.f;
        const float r = channel(st.fillTop, 16) * (1 - t) + channel(st.fillBottom, 16) * t;
        const float gg = channel(st.fillTop, 8) * (1 - t) + channel(st.fillBottom, 8) * t;
        const float b = channel(st.fillTop, 0) * (1 - t) + channel(st.fillBottom, 0) * t;
        // The outlined rendering extends o pixels further on each side, so the fill moves in by o
        // to sit centred in its edge.
        for (int x = 0; x < fill->w; ++x)
            over(cv.at(x + pad + o, y + pad + o), r, gg, b, fillA[static_cast<size_t>(y) * fill->w + x]);
    }
    SDL_FreeSurface(fill);
    SDL_FreeSurface(edge);

    // Trim the empty border so the page stays small; the offsets keep every glyph on the baseline.
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (cv.at(x, y)[3] > 1.f / 255.f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    g.code = cp;
    g.advance = adv + o;
    if (x1 < 0) return true;  // a blank glyph: advance only
    g.w = x1 - x0 + 1;
    g.h = y1 - y0 + 1;
    // Offsets undo the padding and outline: with pad 12 and edge 3, ink starting at column 5 gives
    // -10, so the glow hangs left of the pen. The vertical offset keeps the outline, which base in
    // makeFont also includes.
    g.xoff = x0 - pad - o;
    g.yoff = y0 - pad;
    g.rgba.resize(static_cast<size_t>(g.w) * g.h * 4);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const float* p = cv.at(x + x0, y + y0);
            uint8_t* q = &g.rgba[(static_cast<size_t>(y) * g.w + x) * 4];
            // Adding 0.5 rounds to nearest instead of cutting off: 0.5 becomes 128.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(std::clamp(p[c], 0.f, 1.f) * 255.f + 0.5f);
        }
    return true;
}

}  // namespace

bool makeFont(const FontStyle& st, const std::string& fntPath, bool scrambled, int key) {
    if (TTF_Init() != 0) return false;
    TTF_Font* font = TTF_OpenFont(st.ttf.c_str(), st.size);
    if (!font) {
        std::fprintf(stderr, "asset-tool: cannot open %s: %s\n", st.ttf.c_str(), TTF_GetError());
        return false;
    }
    std::vector<Glyph> glyphs;
    auto cps = codepoints(st.glyphs);
    if (std::find(cps.begin(), cps.end(), 0x20u) == cps.end()) cps.push_back(0x20);
    for (uint32_t cp : cps) {
        Glyph g;
        if (!drawGlyph(font, st, cp, g)) return false;
        glyphs.push_back(std::move(g));
    }
    // Both measures must be taken before the font closes, and both allow for the edge but not the
    // glow, which may overlap neighbouring lines.
    const int lineHeight = TTF_FontHeight(font) + st.edgeWidth * 2;
    const int base = TTF_FontAscent(font) + st.edgeWidth;
    TTF_CloseFont(font);

    // One shelf row after another on a page 512 wide (grown when a glyph is wider).
    int width = 512;
    // The 4 covers a 2-pixel margin on both sides: a glyph 600 wide doubles the page to 1024.
    for (const auto& g : glyphs)
        while (g.w + 4 > width) width *= 2;
    int x = 2, y = 2, shelf = 0;
    for (auto& g : glyphs) {
        if (g.w == 0) continue;
        // At x = 411 a glyph 100 wide would need 513 columns, so on a 512 page it opens a new
        // shelf below the tallest glyph of the current one.
        if (x + g.w + 2 > width) {
            x = 2;
            y += shelf + 2;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 2;
        shelf = std::max(shelf, g.h);
    }
    // Height rounds up to a power of two: a single shelf of 100 at y = 2 needs 104 and gets 128.
    int height = 1;
    while (height < y + shelf + 2) height *= 2;

    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(page, nullptr, 0);
    for (const auto& g : glyphs)
        for (int row = 0; row < g.h; ++row)
            std::copy_n(&g.rgba[static_cast<size_t>(row) * g.w * 4], g.w * 4,
                        static_cast<uint8_t*>(page->pixels) + (g.y + row) * page->pitch + g.x * 4);

    const std::filesystem::path fnt(fntPath);
    const std::string stem = fnt.stem().string();
    const std::string pageName = stem + "_0.png";
    const bool pageOk = savePicture(page, (fnt.parent_path() / pageName).string(), scrambled, key);
    SDL_FreeSurface(page);
    if (!pageOk) return false;

    std::string out;
    char line[512];
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=2,2\n",
                  stem.c_str(), st.size);
    out += line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight,
                  base, width, height);
    out += line;
    out += "page id=0 file=\"" + pageName + "\"\n";
    // Blank glyphs count too: they get a line of zero size, so the space still moves the pen.
    out += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const auto& g : glyphs) {
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      g.code, g.x, g.y, g.w, g.h, g.xoff, g.yoff, g.advance);
        out += line;
    }
    out += "kernings count=0\n";
    return writeFile(fntPath, std::vector<uint8_t>(out.begin(), out.end()));
}

}  // namespace assettool
