/*
 * Loads PNG and JPEG files into textures and keeps one retained reference to each under its key.
 * addImage answers from the map first; otherwise it resolves the path, reads the bytes, has
 * decodeImage turn them into a texture and stores that through addTexture. decodeImage picks the
 * decoder from the name and checks the size in the header before SDL2_image sees the data.
 * Whatever leaves the map is released exactly once, by the remove functions, by a replacement
 * under the same key or by the destructor.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {
// A static inside a function is built on first use, so the order in which other files' globals
// start up does not matter.
std::unique_ptr<TextureCache>& slot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!slot()) {
        slot().reset(new TextureCache());
        // Registered once for each instance made, so a cache created again after destroyInstance
        // is registered again.
        GlobalState::add(GlobalState::TEXTURES, "TextureCache", &TextureCache::destroyInstance);
    }
    return slot().get();
}

void TextureCache::destroyInstance() {
    slot().reset();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

namespace {
enum class PictureKind { PNG, JPEG, OTHER };

PictureKind kindOf(const std::string& name) {
    // Searching for a slash as well keeps a dot in a folder name from counting: "a.png/b" stops at
    // the slash and is OTHER, while "a/b.PNG" is PNG.
    size_t dot = name.find_last_of("./");
    if (dot == std::string::npos || name[dot] != '.') return PictureKind::OTHER;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return PictureKind::PNG;
    if (extension == "jpg" || extension == "jpeg") return PictureKind::JPEG;
    return PictureKind::OTHER;
}

// Larger than any picture of the game; a header that claims more is refused before the decoder allocates.
constexpr uint32_t kMaxSide = 8192;

// Reads up to four bytes, most significant first: 0x01 0x90 gives 1 * 256 + 144 = 400.
uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// The size a picture's header announces; false when the header cannot be found.
bool announcedSize(PictureKind kind, const unsigned char* data, size_t size, uint32_t& w, uint32_t& h) {
    if (kind == PictureKind::PNG) {
        // Signature (8), IHDR length and type (8), then width and height.
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        w = bigEndian(data + 16, 4);
        h = bigEndian(data + 20, 4);
        return true;
    }
    // JPEG: walk the marker segments to the first start-of-frame.
    size_t at = 2;
    // Every JPEG opens with the start-of-image marker FF D8; the segments follow from offset 2.
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        unsigned char marker = data[at + 1];
        // Extra FF bytes may pad the space before a marker, so the walk steps over them one at a
        // time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        uint32_t length = bigEndian(data + at + 2, 2);
        // C4, C8 and CC lie within the start-of-frame range but mark other segments, whose bytes
        // must not be read as a size.
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // After the marker come the length (2 bytes), the sample precision (1), the height (2)
            // and the width (2), hence nine bytes from `at`.
            if (at + 9 > size) return false;
            h = bigEndian(data + at + 5, 2);
            w = bigEndian(data + at + 7, 2);
            return true;
        }
        if (length < 2) return false;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        at += 2 + length;
    }
    return false;
}
}  // namespace

Texture2D* TextureCache::decodeImage(const unsigned char* data, size_t size, const std::string& name) {
    // SDL_RWFromConstMem takes the size as an int, so a larger buffer is refused before the cast.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    PictureKind kind = kindOf(name);
    if (kind == PictureKind::OTHER) {
        log("TextureCache: \"%s\" is neither .png nor .jpg; not decoded", name.c_str());
        return nullptr;
    }
    uint32_t w = 0, h = 0;
    if (!announcedSize(kind, data, size, w, h) || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        log("TextureCache: \"%s\" announces no usable size (%u x %u; at most %u a side)", name.c_str(), w, h, kMaxSide);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* loaded = nullptr;
    if (rw) loaded = kind == PictureKind::PNG ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The IMG_Load calls for one format leave the stream open, so it is closed here whether
    // decoding worked or not.
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        log("TextureCache: cannot decode \"%s\" as %s: %s", name.c_str(), kind == PictureKind::PNG ? "PNG" : "JPEG",
            IMG_GetError());
        return nullptr;
    }
    if (loaded->w <= 0 || loaded->h <= 0) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // R,G,B,A bytes in memory; a PNG with alpha mostly decodes to that already, and a converted copy of a
    // large sheet is as big as its texture.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_ABGR8888) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        // The source is freed even when the conversion failed; `rgba` is then null and nothing is
        // left to free.
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        log("TextureCache: cannot convert \"%s\": %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(rgba);
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    Texture2D* texture = nullptr;
    // Rows of four-byte pixels are packed already; a copy of a large picture only raises the peak.
    if (static_cast<size_t>(rgba->pitch) == rowBytes) {
        texture = Texture2D::createWithRGBA(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h);
    } else {
        // A pitch wider than the pixels means padding at the end of each row, which createWithRGBA
        // would take for pixels; the rows are packed first.
        std::vector<uint8_t> pixels(rowBytes * rgba->h);
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            std::copy(row, row + rowBytes, pixels.begin() + static_cast<long>(y * rowBytes));
        }
        texture = Texture2D::createWithRGBA(pixels.data(), rgba->w, rgba->h);
    }
    SDL_UnlockSurface(rgba);
    // The texture has copied the pixels by now, so the surface can go.
    SDL_FreeSurface(rgba);
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = m_textures.find(path);
    if (it != m_textures.end()) {
        // Looked up again while loading a screen: decoded now rather than in the middle of its first frame.
        it->second->reload();
        return it->second;
    }
    // A failed load leaves nothing in the map, so the next call for the same path tries the file
    // again.
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: picture \"%s\" not found", path.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(full);
    Texture2D* texture = decodeImage(bytes.data(), bytes.size(), path);
    if (!texture) return nullptr;
    // With a source file set, the texture may give its pixels up and decode them again. It is
    // given the path as asked for, which pixelsAgain resolves anew.
    texture->setSourceFile(path);
    addTexture(texture, path);
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    // Retained before the old entry is released: storing a texture again under its own key would
    // otherwise risk dropping its last reference.
    texture->retain();
    texture->setKey(key);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        m_textures.emplace(key, texture);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) return;
    Texture2D* t = it->second;
    // The entry goes before the release, so the map never holds a pointer to a texture that may
    // just have been deleted.
    m_textures.erase(it);
    t->release();
}

// Searches by pointer, since the caller need not know the key, and stops at the first match: a
// texture stored under two keys keeps the other entry and its reference.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == texture) {
            m_textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before the first release, so the cache already looks empty to anything a
    // texture's destruction runs.
    auto textures = std::move(m_textures);
    m_textures.clear();
    for (auto& [key, t] : textures) t->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference, so releasing it deletes the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
