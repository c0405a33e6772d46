// An off-screen picture to draw nodes into (a framebuffer with RGBA colour and depth/stencil), shown
// by its sprite and saved as PNG on a worker thread.
//
// With no GL context (the null renderer) nothing is drawn into it and it reads back as transparent.
// Main thread only; save completions arrive on the main thread through the scheduler.
#pragma once

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    /// `fullPath` is the written file, or empty when writing failed.
    using SaveCallback = std::function<void(RenderTexture* texture, const std::string& fullPath)>;

    /// width x height pixels (autoreleased); nullptr for a size that is not positive.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    /// Draws what follows into the picture (keeping what it holds) until end().
    void begin();
    void beginWithClear(const Color4B& color);
    void end();
    /// Clears the picture to `color`.
    void clear(const Color4B& color);
    /// begin(), `node` drawn with its own transform (its parent's is left out), end().
    void render(Node* node);

    /// The sprite that shows the picture (a child of this node, anchored bottom-left at its origin).
    Sprite* getSprite() const { return m_sprite; }
    Texture2D* getTexture() const { return m_texture; }
    /// The picture's pixels, rows top to bottom, premultiplied.
    Image newImage();

    /// Writes the picture as PNG to `fileName`, taken inside the writable folder unless it is an
    /// absolute path; with `keepAlpha` false every pixel is written opaque. The pixels are read now; the
    /// file is written on a worker thread, then `callback` runs on the main thread. This node stays
    /// alive (retained) until then. Answers false (and runs no callback) for an empty name.
    bool saveToFile(const std::string& fileName, bool keepAlpha = true, SaveCallback callback = nullptr);
    size_t getPendingSaves() const { return m_pending.size(); }

protected:
    RenderTexture() = default;

private:
    bool initWithSize(int width, int height);
    Renderer* renderer() const;
    void pollSaves();

    struct PendingSave {
        std::future<bool> done;
        std::string path;
        SaveCallback callback;
    };

    int m_width = 0, m_height = 0;
    Texture2D* m_texture = nullptr;  // retained
    Sprite* m_sprite = nullptr;      // child
    unsigned int m_framebuffer = 0, m_depthStencil = 0;
    unsigned int m_generation = 0;  // GL context the framebuffer belongs to
    bool m_begun = false;
    std::vector<PendingSave> m_pending;
};

}  // namespace engine
