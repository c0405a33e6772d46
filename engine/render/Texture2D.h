// A picture in video memory (or, with the null renderer, only its size and pixels on the CPU side).
//
// Pixels are stored premultiplied by alpha. Textures are created from decoded RGBA data; decoding
// files is the TextureCache's job. The GL renderer makes the GL object on first draw, on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    /// A texture from straight (non-premultiplied) RGBA8 pixels, rows top to bottom (autoreleased).
    static Texture2D* createWithRGBA(const uint8_t* pixels, int width, int height);
    /// As above, from pixels already premultiplied by alpha (autoreleased).
    static Texture2D* createWithPremultipliedRGBA(const uint8_t* pixels, int width, int height);
    /// A transparent texture to render into (autoreleased). Its CPU copy stays transparent: what the GPU
    /// draws into it is read back through the renderer, not through getPixels().
    static Texture2D* createEmpty(int width, int height);
    /// Writes premultiplied `pixels` (rows top to bottom) into the width x height rectangle at (x, y),
    /// pixels from the top-left, before the texture is next drawn.
    void updateRegion(int x, int y, int width, int height, std::vector<uint8_t> pixels);
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    /// Size in design units (one pixel = one unit).
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    bool hasPremultipliedAlpha() const { return true; }
    /// Premultiplied RGBA8, rows top to bottom; empty once a texture that can make them again is uploaded.
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    /// The file the pixels were decoded from. A texture with one gives its pixel copy up after the GL
    /// upload and is decoded from the file again for a new context (or the first alpha hit test after).
    const std::string& getSourceFile() const { return m_source; }
    void setSourceFile(const std::string& path) { m_source = path; }
    /// Makes the premultiplied pixels again (a label rasterises its text once more). A texture with one
    /// gives its copy up after the upload too, and asks it for the pixels where a file would be decoded.
    using Redraw = std::function<std::vector<uint8_t>()>;
    void setRedraw(Redraw redraw) { m_redraw = std::move(redraw); }
    /// A transparent texture whose parts are written by updateRegion, and whose whole picture `redraw` makes
    /// again for a new GL context (autoreleased): pictures that share one texture.
    static Texture2D* createShared(int width, int height, Redraw redraw);
    /// True when every pixel has full alpha: the renderer may then draw it without blending.
    bool isOpaque() const { return m_opaque; }
    /// Gives up the GL object and the pixel copy of a texture that can make its pixels again (a picture
    /// nothing will draw for a long while); its next draw decodes and uploads it anew. Others keep both.
    void unload();
    /// True from unload() until the pixels are made again.
    bool isUnloaded() const { return m_unloaded; }
    /// Makes the pixels of an unloaded texture again now (a screen loading), not at its next draw.
    void reload();
    /// Alpha of the pixel at (x, y), y counted from the top; 0 outside.
    uint8_t alphaAt(int x, int y) const;

    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void setRepeat(bool repeat);

    /// Tells this texture's pixels from every other texture's and from its own before each update: a
    /// texture made later at the same address gets another stamp too.
    uint64_t getStamp() const { return m_stamp; }
    bool isLinear() const { return m_linear; }
    bool isRepeat() const { return m_repeat; }

    const std::string& getKey() const { return m_key; }
    void setKey(const std::string& key) { m_key = key; }

private:
    // The GL renderer makes, uploads, configures and names the GL object (see GLRenderer::textureName).
    friend class GLRenderer;
    Texture2D() = default;
    void findOpacity();
    /// True when the pixels can be had again (from the source file or the redraw) once given up.
    bool canMakePixelsAgain() const { return !m_source.empty() || m_redraw; }
    /// After the GL upload: frees the pixel copy, where it can be made again.
    void dropPixels();
    /// The premultiplied pixels made again; empty (and a log line) when they no longer come out at this size.
    std::vector<uint8_t> pixelsAgain() const;

    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    // One byte a pixel, decoded again on the first hit test after m_pixels was given up: nothing draws
    // from it, so it is only held by textures that are hit-tested.
    mutable std::vector<uint8_t> m_alpha;
    std::string m_source;
    Redraw m_redraw;
    unsigned int m_name = 0;
    unsigned int m_generation = 0;  // GLContext generation m_name belongs to
    bool m_linear = true;
    bool m_repeat = false;
    bool m_paramsDirty = true;
    bool m_opaque = false;
    bool m_unloaded = false;
    bool m_shared = false;        // made by createShared: its parts come by updateRegion
    bool m_everUploaded = false;  // GL had it once: a new GL copy needs the whole picture again
    std::string m_key;
    uint64_t m_stamp = nextStamp();
    /// Regions written since the GL upload, uploaded before the texture is next drawn.
    struct Update {
        int x, y, width, height;
        std::vector<uint8_t> pixels;
    };
    std::vector<Update> m_updates;
    static uint64_t nextStamp() {
        static uint64_t last = 0;
        return ++last;
    }
};

}  // namespace engine
