// The GL ES 2 renderer: draws the batches its BatchQueue forms (draws that share texture, shader, blend
// function and alpha threshold) with the programs of GLPrograms from one dynamic vertex and index buffer,
// and owns the GL state around them: textures, nested stencil clipping and framebuffer render targets.
// Needs the GL context of the view to be current. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/render/BatchQueue.h"
#include "engine/render/FrameCopy.h"
#include "engine/render/FrameParts.h"
#include "engine/render/GLPrograms.h"
#include "engine/render/Renderer.h"
#include "engine/render/TwoLayerRuns.h"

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
    /// Keeps a copy of the frame (a framebuffer the size of the surface): the damage is redrawn into it
    /// and the copy drawn out to the screen at the end of the frame.
    bool canDrawPartOfFrame() const override { return m_ready; }
    void beginFramePart(const Color4B& clearColor, const std::vector<Rect>& damage) override;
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

    RenderTargetNames createRenderTarget(Texture2D* colour, int width, int height) override;
    void deleteRenderTarget(const RenderTargetNames& names) override;
    void pushRenderTarget(unsigned int framebuffer, int width, int height) override;
    void popRenderTarget() override;
    void clearTarget(const Color4B& color) override;
    Image readPixels() override;

    /// Issues the pending batches now, in order.
    void flush();
    /// How many earlier batches a draw may look back through for one of its own key.
    static constexpr size_t BATCH_LOOKBACK = BatchQueue::LOOKBACK;

private:
    /// Starts a frame into `framebuffer` (0: the screen), drawing only inside m_parts when `inParts`.
    void startFrame(const Color4B& clearColor, unsigned int framebuffer, bool inParts);
    /// Draws the copy out to the screen, whole.
    void presentCopy();
    void scissorTo(const FrameParts::PixelRect& r);
    /// Draws the pieces of `batch` (of one run, with the runs given) that reach each part, in it.
    void drawInParts(const BatchQueue::Batch& batch, const std::vector<uint8_t>* pieceRuns, uint8_t run);
    /// The texture's GL name in this context, made and uploaded on first use, parameters kept current.
    unsigned int textureName(Texture2D* texture);
    void deleteRetiredTextures();
    struct Target {
        unsigned int framebuffer = 0;
        int x = 0, y = 0, width = 0, height = 0;  // viewport in pixels
        float designWidth = 0, designHeight = 0;  // what the viewport shows
        int clipLevel = 0;
    };

    void createWhiteTexture();
    /// The key a draw really uses (mask writing turns textured draws into alpha tests).
    BatchQueue::Key keyFor(Texture2D* texture, ShaderKind shader, const BlendFunc& blend, float threshold);
    /// The current target and clip state, as the batch queue sees them.
    BatchQueue::Destination destination() const;
    void issue(const BatchQueue::Batch& batch);
    /// Draws a batch that holds two-layer quads in the calls TwoLayerRuns finds. Buffers and state are
    /// set by issue().
    void drawInRuns(const BatchQueue::Batch& batch);
    const Target& currentTarget() const { return m_targets.empty() ? m_defaultTarget : m_targets.back(); }
    void applyTarget(const Target& target);
    void applyStencilTest();
    void defaultTargetFromView();

    RenderSurface* m_view;
    bool m_ready = false;
    GLPrograms m_programs;
    unsigned int m_vbo = 0, m_ibo = 0, m_white = 0;

    BatchQueue m_queue;
    TwoLayerRuns m_runs;
    unsigned int m_boundTexture = ~0u;

    Target m_defaultTarget;
    std::vector<Target> m_targets;  // pushed render targets, innermost last

    int m_clipLevel = 0;
    bool m_writingMask = false;
    float m_maskThreshold = 1;
    bool m_loggedClipOverflow = false;
    bool m_screenStencilUsed = true;  // unknown contents at start

    FrameParts m_parts;
    FrameCopy m_copy;
    bool m_drawingCopy = false;   // this frame goes into m_copy
    bool m_drawingParts = false;  // this frame draws only inside m_parts
    bool m_scissorOn = false;     // ... and the frame's own target is current
    std::vector<uint16_t> m_partIndices;
    Size m_frameSize;  // the surface's size when its last frame was drawn whole
};

}  // namespace engine
