// Decoded pictures by key (normally the file name): files are read through the file layer, so the
// decode hook applies, and decoded by SDL2_image. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/base/Math.h"

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();
    ~TextureCache();

    /// The texture of the picture file, loaded on first use; nullptr (and one log line) when it cannot be read.
    /// The cache keeps a reference; the pointer stays valid until the texture is removed.
    Texture2D* addImage(const std::string& path);
    /// Stores `texture` under `key` (retained), replacing what was there.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    /// Drops the textures nobody else holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return m_textures.size(); }

    /// Decodes picture bytes into a straight-alpha texture (autoreleased), or nullptr. The bytes are decoded
    /// as what `name` says they are: ".png" as PNG, ".jpg"/".jpeg" as JPEG, anything else not at all, so a
    /// file can never reach a decoder of some other format by its contents.
    static Texture2D* decodeImage(const unsigned char* data, size_t size, const std::string& name);

private:
    TextureCache() = default;
    std::map<std::string, Texture2D*> m_textures;
};

}  // namespace engine
