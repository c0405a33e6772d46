#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {
std::unique_ptr<TextureCache>& slot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!slot()) slot().reset(new TextureCache());
    return slot().get();
}

void TextureCache::destroyInstance() {
    slot().reset();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::decodeImage(const unsigned char* data, size_t size, const std::string& name) {
    if (!data || size == 0) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        log("TextureCache: cannot decode \"%s\": %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // R,G,B,A bytes in memory
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("TextureCache: cannot convert \"%s\": %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<long>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    Texture2D* texture = Texture2D::createWithRGBA(pixels.data(), rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: picture \"%s\" not found", path.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(full);
    Texture2D* texture = decodeImage(bytes.data(), bytes.size(), path);
    if (!texture) return nullptr;
    texture->setSourceFile(path);
    addTexture(texture, path);
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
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
    m_textures.erase(it);
    t->release();
}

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
    auto textures = std::move(m_textures);
    m_textures.clear();
    for (auto& [key, t] : textures) t->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
