#include "Pack.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Picture.h"

namespace assettool {
namespace {

constexpr int kPadding = 2;  // keeps linear filtering from bleeding a neighbour into a frame

// Repeats a frame's outer rows and columns one pixel outwards, into its half of the padding: filtering at
// the frame's edge then reads what a picture of its own would give at its clamped edge.
void extrude(SDL_Surface* frame, SDL_Surface* page, int x, int y) {
    const int w = frame->w, h = frame->h;
    struct Strip {
        SDL_Rect from;
        int toX, toY;
    };
    const Strip strips[] = {
        {{0, 0, w, 1}, x, y - 1},         {{0, h - 1, w, 1}, x, y + h},         {{0, 0, 1, h}, x - 1, y},
        {{w - 1, 0, 1, h}, x + w, y},     {{0, 0, 1, 1}, x - 1, y - 1},         {{w - 1, 0, 1, 1}, x + w, y - 1},
        {{0, h - 1, 1, 1}, x - 1, y + h}, {{w - 1, h - 1, 1, 1}, x + w, y + h},
    };
    for (const Strip& s : strips) {
        SDL_Rect from = s.from;
        SDL_Rect to{s.toX, s.toY, from.w, from.h};
        SDL_BlitSurface(frame, &from, page, &to);
    }
}

struct Placed {
    const PackInput* input;
    SDL_Surface* surface;
    int x = 0, y = 0;
};

// Skyline packing, frames by descending height, each at the lowest spot along the top edge of what is
// placed (leftmost of equals): deterministic, and unlike rows of shelves it fills the room beside a
// tall frame with short ones, so a sheet mixing large and small pictures ends well above the shelves'.
bool place(std::vector<Placed>& items, int width, int& heightOut) {
    struct Segment {
        int x, width, y;  // the top edge of what is placed over [x, x + width), padding included
    };
    std::vector<Segment> sky{{kPadding, width - kPadding, kPadding}};
    int bottom = kPadding;
    for (auto& it : items) {
        const int w = it.surface->w + kPadding, h = it.surface->h + kPadding;
        int bestX = 0, bestY = -1;
        for (size_t i = 0; i < sky.size() && sky[i].x + w <= width; ++i) {
            int y = 0;
            for (size_t j = i; j < sky.size() && sky[j].x < sky[i].x + w; ++j) y = std::max(y, sky[j].y);
            if (bestY < 0 || y < bestY) bestX = sky[i].x, bestY = y;
        }
        if (bestY < 0) return false;
        it.x = bestX;
        it.y = bestY;
        bottom = std::max(bottom, bestY + h);
        std::vector<Segment> next;
        for (const Segment& s : sky) {
            const int end = s.x + s.width;
            if (end <= bestX || s.x >= bestX + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back({s.x, bestX - s.x, s.y});
            if (end > bestX + w) next.push_back({bestX + w, end - bestX - w, s.y});
        }
        next.push_back({bestX, w, bestY + h});
        std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
        sky.clear();
        for (const Segment& s : next) {
            if (!sky.empty() && sky.back().y == s.y)
                sky.back().width += s.width;
            else
                sky.push_back(s);
        }
    }
    heightOut = bottom;
    return true;
}

int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

bool packSheet(const std::vector<PackInput>& inputs, const std::string& plistPath, const std::string& pagePath,
               bool scrambled, int key) {
    std::vector<Placed> items;
    long area = 0;
    int widest = 0;
    for (const auto& in : inputs) {
        SDL_Surface* s = loadRgba(in.file);
        if (!s) return false;
        items.push_back({&in, s});
        area += static_cast<long>(s->w + kPadding) * (s->h + kPadding);
        widest = std::max(widest, s->w + 2 * kPadding);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Placed& a, const Placed& b) { return a.surface->h > b.surface->h; });

    int width = std::max(nextPow2(widest), 64);
    while (static_cast<long>(width) * width < area) width <<= 1;
    int height = 0;
    // The page ends below the highest frame: sheets are drawn with edge clamping and no mipmaps, which GL ES 2
    // allows at any height, and rounding up to a power of two (2048 for a 1184-high run sheet) only added
    // transparent rows that the GL driver keeps in memory all the same.
    while (!place(items, width, height)) width <<= 1;

    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(page, nullptr, 0);
    std::string frames;
    for (auto& it : items) {
        SDL_SetSurfaceBlendMode(it.surface, SDL_BLENDMODE_NONE);
        SDL_Rect dst{it.x, it.y, it.surface->w, it.surface->h};
        SDL_BlitSurface(it.surface, nullptr, page, &dst);
        extrude(it.surface, page, it.x, it.y);
        char entry[1024];
        std::snprintf(entry, sizeof entry,
                      "    <key>%s</key>\n    <dict>\n"
                      "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>offset</key><string>{0,0}</string>\n"
                      "      <key>rotated</key><false/>\n"
                      "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
                      "      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n",
                      it.input->frameName.c_str(), it.x, it.y, it.surface->w, it.surface->h, it.surface->w,
                      it.surface->h, it.surface->w, it.surface->h);
        frames += entry;
        SDL_FreeSurface(it.surface);
    }
    const bool pageOk = savePicture(page, pagePath, scrambled, key);
    SDL_FreeSurface(page);
    if (!pageOk) return false;

    const std::string pageName = std::filesystem::path(pagePath).filename().string();
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n" +
        frames +
        "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        "    <key>format</key><integer>2</integer>\n"
        "    <key>textureFileName</key><string>" +
        pageName + "</string>\n    <key>size</key><string>{" + std::to_string(width) + "," + std::to_string(height) +
        "}</string>\n  </dict>\n</dict>\n</plist>\n";
    return writeFile(plistPath, std::vector<uint8_t>(plist.begin(), plist.end()));
}

}  // namespace assettool
