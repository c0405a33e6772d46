/*
 * Moves pictures between disk, SDL surfaces and byte vectors, with an optional XOR layer marked by
 * a trailer. savePicture encodes a surface into a temporary file, reads the bytes back, passes
 * them through scramble when asked and hands them to writeFile, while loadRgba brings an image
 * into the one pixel format its callers work with.
 */
#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace assettool {

// The marker goes on after the XOR, so it stays readable and can be tested without the key. Its
// terminating zero is not written.
void scramble(std::vector<uint8_t>& bytes, int key) {
    const auto k = static_cast<uint8_t>(key & 0xFF);
    for (auto& b : bytes) b ^= k;
    bytes.insert(bytes.end(), kMarker, kMarker + kMarkerSize);
}

void unscramble(std::vector<uint8_t>& bytes, int key) {
    // Shorter data cannot hold the marker, and the subtraction below would wrap around.
    if (bytes.size() < kMarkerSize) return;
    if (std::memcmp(bytes.data() + bytes.size() - kMarkerSize, kMarker, kMarkerSize) != 0) return;
    bytes.resize(bytes.size() - kMarkerSize);
    const auto k = static_cast<uint8_t>(key & 0xFF);
    for (auto& b : bytes) b ^= k;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Failures to open, write or close return false; errors in creating folders or renaming throw.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    // Write beside the target and rename, so an interrupted build never leaves a half picture.
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write, and its own result counts
    // because buffered data may fail only then.
    if (std::fclose(f) != 0 || !ok) return false;
    std::filesystem::rename(tmp, path);
    return true;
}

SDL_Surface* loadRgba(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        std::fprintf(stderr, "asset-tool: cannot read %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// The comparison is case-sensitive, so a path ending in ".JPG" is encoded as PNG.
static bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool savePicture(SDL_Surface* surface, const std::string& path, bool scrambled, int key) {
    std::vector<uint8_t> bytes;
    SDL_RWops* rw = SDL_RWFromFP(tmpfile(), SDL_TRUE);
    if (!rw) return false;
    int rc;
    if (endsWith(path, ".jpg")) {
        // JPEG has no alpha: flatten on black, which is what the dark backgrounds expect anyway.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        // The 0 keeps the stream open after encoding, since the bytes are read back from it below.
        rc = rgb ? IMG_SaveJPG_RW(rgb, rw, 0, 92) : -1;
        if (rgb) SDL_FreeSurface(rgb);
    } else {
        rc = IMG_SavePNG_RW(surface, rw, 0);
    }
    if (rc != 0) {
        std::fprintf(stderr, "asset-tool: cannot encode %s: %s\n", path.c_str(), IMG_GetError());
        SDL_RWclose(rw);
        return false;
    }
    // The encoder leaves the position at the end of its output, so it doubles as the length; it
    // must be taken before seeking back.
    const Sint64 size = SDL_RWtell(rw);
    bytes.resize(static_cast<size_t>(size));
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    if (scrambled) scramble(bytes, key);
    if (!writeFile(path, bytes)) {
        std::fprintf(stderr, "asset-tool: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace assettool
