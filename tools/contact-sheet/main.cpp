// korvane-contact-sheet MANIFEST TREE KEY TTF OUT.png
//
// Lays out every picture the manifest lists (sheet and font pages included) on a grid of labelled
// tiles over a dark checkerboard, un-scrambling protected files first, and writes one PNG.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A cell is 220 pixels wide and 254 high, with the label strip under the picture; a full row is
// 2200 wide.
constexpr int kTile = 220, kLabel = 34, kCols = 10;

// Returns a surface the caller must free, or null when the file can't be opened or decoded.
SDL_Surface* loadPicture(const std::string& path, int key) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return nullptr;
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() >= 12 && std::memcmp(b.data() + b.size() - 12, "dataencrypto", 12) == 0) {
        // The trailing marker alone decides whether a file is scrambled, so plain files pass
        // unchanged. It is cut off first because it isn't part of the picture; the rest is XORed
        // with the key's low byte.
        b.resize(b.size() - 12);
        for (auto& c : b) c ^= static_cast<unsigned char>(key & 0xFF);
    }
    // SDL reads straight from b, so b must outlive the load; the 1 makes the loader close the
    // stream.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())), 1);
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// Keeps the slash so a file name can be appended: a/b.plist gives a/, and a bare name gives an
// empty string.
std::string folderOf(const std::string& p) {
    const auto s = p.rfind('/');
    return s == std::string::npos ? "" : p.substr(0, s + 1);
}

// The page picture a sheet or font names, read from its text.
std::string pageOf(const std::string& tree, const std::string& rel, const std::regex& re) {
    // A file that can't be opened reads as empty text, finds no match and returns an empty path,
    // which main draws as missing. The name found is relative to the sheet's or font's own folder,
    // so that folder is put in front.
    std::ifstream f(tree + "/" + rel);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    std::smatch m;
    return std::regex_search(text, m, re) ? folderOf(rel) + m[1].str() : "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: korvane-contact-sheet MANIFEST TREE KEY TTF OUT.png\n");
        return 2;
    }
    const std::string tree = argv[2];
    const int key = std::atoi(argv[3]);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(argv[4], 13);
    if (!font) {
        std::fprintf(stderr, "contact-sheet: cannot open %s\n", argv[4]);
        return 1;
    }

    std::vector<std::string> pictures;
    std::ifstream mf(argv[1]);
    const std::regex sheetPage("<key>textureFileName</key>\\s*<string>([^<]+)</string>");
    const std::regex fontPage("page id=0 file=\"([^\"]+)\"");
    for (std::string line; std::getline(mf, line);) {
        std::stringstream ls(line);
        std::string kind, path;
        // Blank lines, single words and lines starting with # are skipped; unknown kinds fall
        // through below without a message.
        if (!(ls >> kind >> path) || kind[0] == '#') continue;
        if (kind == "picture")
            pictures.push_back(path);
        else if (kind == "sheet")
            pictures.push_back(pageOf(tree, path, sheetPage));
        else if (kind == "font")
            pictures.push_back(pageOf(tree, path, fontPage));
    }
    std::sort(pictures.begin(), pictures.end());
    // unique removes only neighbours, hence the sort; a page listed both directly and through its
    // sheet is then drawn once.
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());

    // Rounds up: 23 pictures need 3 rows.
    const int rows = (static_cast<int>(pictures.size()) + kCols - 1) / kCols;
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, kCols * kTile, rows * (kTile + kLabel), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 8, 8, 20));
    int missing = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int cx = static_cast<int>(i % kCols) * kTile, cy = static_cast<int>(i / kCols) * (kTile + kLabel);
        // Checkerboard so both light and transparent pictures stay visible.
        for (int y = 0; y < kTile - 8; y += 12)
            for (int x = 0; x < kTile - 8; x += 12) {
                // The last squares are trimmed to the 212-pixel area: at x 204 the width is 8.
                SDL_Rect r{cx + 4 + x, cy + 4 + y, std::min(12, kTile - 8 - x), std::min(12, kTile - 8 - y)};
                const bool odd = ((x + y) / 12) % 2;
                SDL_FillRect(sheet, &r,
                             odd ? SDL_MapRGB(sheet->format, 40, 40, 62) : SDL_MapRGB(sheet->format, 26, 26, 44));
            }
        SDL_Surface* pic = pictures[i].empty() ? nullptr : loadPicture(tree + "/" + pictures[i], key);
        std::string label = pictures[i];
        if (pic) {
            // Scales down to fit 208 pixels but never up: 416x104 becomes 208x52. A side that
            // would truncate to 0 is kept at 1 so thin pictures still show.
            const float s = std::min(
                {1.f, (kTile - 12.f) / static_cast<float>(pic->w), (kTile - 12.f) / static_cast<float>(pic->h)});
            const int w = std::max(1, static_cast<int>(static_cast<float>(pic->w) * s)),
                      h = std::max(1, static_cast<int>(static_cast<float>(pic->h) * s));
            SDL_Rect dst{cx + (kTile - w) / 2, cy + (kTile - h) / 2, w, h};
            SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
            SDL_BlitScaled(pic, nullptr, sheet, &dst);
            // The label gives the picture's own size, not the scaled one.
            label += " " + std::to_string(pic->w) + "x" + std::to_string(pic->h);
            SDL_FreeSurface(pic);
        } else {
            ++missing;
            label += " MISSING";
            SDL_Rect r{cx + 4, cy + 4, kTile - 8, kTile - 8};
            SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, 160, 20, 40));
        }
        SDL_Surface* text =
            TTF_RenderUTF8_Blended_Wrapped(font, label.c_str(), SDL_Color{230, 230, 255, 255}, kTile - 8);
        if (text) {
            SDL_Rect dst{cx + 4, cy + kTile, text->w, text->h};
            SDL_BlitSurface(text, nullptr, sheet, &dst);
            SDL_FreeSurface(text);
        }
    }
    const int rc = IMG_SavePNG(sheet, argv[5]);
    std::printf("contact-sheet: %zu pictures, %d missing -> %s\n", pictures.size(), missing, argv[5]);
    SDL_FreeSurface(sheet);
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    // The sheet is written even with gaps, but a missing picture makes the exit status 1, so a
    // calling script can notice.
    return rc == 0 && missing == 0 ? 0 : 1;
}
