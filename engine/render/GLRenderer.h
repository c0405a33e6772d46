// The GL ES 2 renderer: four shaders, one dynamic vertex and index buffer, batching of consecutive
// draws that share texture, shader, blend function and alpha threshold, nested stencil clipping and
// framebuffer render targets. Needs the GL context of the view to be current. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class RenderSurface;

class GLRenderer : public Renderer {
public:
    /// `view` gives the design size and the letterboxed viewport; it must outlive the renderer.
    explicit GLRenderer(RenderSurface* view);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    /// False when a shader failed to build (logged); such a renderer draws nothing.
    bool isReady() const { return m_ready; }

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                       bool additive) override;
    void drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend,
                   ShaderKind shader, float alphaThreshold = 0.0f) override;
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, const BlendFunc& blend, ShaderKind shader,
                       float alphaThreshold = 0.0f) override;

    bool beginClip(bool inverted, float alphaThreshold) override;
    void endClipMask() override;
    void endClip() override;
    int getClipLevel() const { return m_clipLevel; }
    static constexpr int MAX_CLIP_LEVELS = 8;  // one stencil bit each

    RenderTargetNames createRenderTarget(Texture2D* colour, int width, int height) override;
    void deleteRenderTarget(const RenderTargetNames& names) override;
    void pushRenderTarget(unsigned int framebuffer, int width, int height) override;
    void popRenderTarget() override;
    void clearTarget(const Color4B& color) override;
    Image readPixels() override;

    /// Issues the pending batch now.
    void flush();

private:
    /// The texture's GL name in this context, made and uploaded on first use, parameters kept current.
    unsigned int textureName(Texture2D* texture);
    void deleteRetiredTextures();
    struct Program {
        unsigned int id = 0;
        int projection = -1, texture = -1, threshold = -1;
    };
    struct Target {
        unsigned int framebuffer = 0;
        int x = 0, y = 0, width = 0, height = 0;  // viewport in pixels
        float designWidth = 0, designHeight = 0;  // what the viewport shows
        int clipLevel = 0;
    };
    struct BatchKey {
        unsigned int texture = 0;
        ShaderKind shader = ShaderKind::PositionColor;
        BlendFunc blend;
        float threshold = 0;
        bool operator==(const BatchKey& o) const {
            return texture == o.texture && shader == o.shader && blend == o.blend && threshold == o.threshold;
        }
    };

    bool buildPrograms();
    void createWhiteTexture();
    /// The key a draw really uses (mask writing turns textured draws into alpha tests).
    BatchKey keyFor(Texture2D* texture, ShaderKind shader, const BlendFunc& blend, float threshold);
    /// Makes room for the vertices and indices of one submission under `key`; false when it can never fit.
    bool prepare(const BatchKey& key, size_t vertexCount, size_t indexCount);
    void applyTarget(const Target& target);
    void applyStencilTest();
    void defaultTargetFromView();

    RenderSurface* m_view;
    bool m_ready = false;
    std::array<Program, 4> m_programs;
    unsigned int m_vbo = 0, m_ibo = 0, m_white = 0;

    std::vector<V2F_C4B_T2F> m_vertices;
    std::vector<uint16_t> m_indices;
    BatchKey m_key;
    bool m_haveBatch = false;

    Target m_defaultTarget;
    std::vector<Target> m_targets;  // pushed render targets, innermost last
    std::array<float, 16> m_projection{};
    unsigned int m_projectionVersion = 1;
    std::array<unsigned int, 4> m_programProjection{};  // version each program last received

    int m_clipLevel = 0;
    bool m_writingMask = false;
    float m_maskThreshold = 1;
    bool m_loggedClipOverflow = false;
    bool m_screenStencilUsed = true;  // unknown contents at start
};

}  // namespace engine
