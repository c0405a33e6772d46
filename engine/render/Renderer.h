// What the scene graph draws through. The GL ES 2 renderer draws for real; NullRenderer only counts,
// for logic tests and fixed-step runs that need no pictures.
//
// Nodes submit geometry already transformed into design space, with straight (not premultiplied) vertex
// colours: the renderer premultiplies them, as every texture is premultiplied. The renderer batches
// submissions with the same texture, shader, blend function and alpha threshold into one draw call, also
// across submissions of other keys that they do not overlap. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Image.h"

namespace engine {

class Texture2D;

/// One vertex: design-space position, colour (premultiplied by the renderer's rules), texture coordinate.
struct V2F_C4B_T2F {
    Vec2 vertex;
    Color4B color;
    float u = 0, v = 0;
};

/// Four corners of a textured rectangle.
struct V2F_C4B_T2F_Quad {
    V2F_C4B_T2F bl, br, tl, tr;
};

/// GL blend factors (GL_ONE, GL_ONE_MINUS_SRC_ALPHA, ...), as numbers so headers stay free of GL.
struct BlendFunc {
    uint32_t src = 1;       // GL_ONE
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                  // ONE, ZERO
};

enum class ShaderKind {
    PositionTextureColor,  // textured, tinted
    PositionColor,         // untextured
    Grey,                  // textured, drawn as luminance (the toolkit's grey look)
    AlphaTest,             // textured, discards fragments at or below the alpha threshold (stencil masks)
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Frames do not nest: a second beginFrame before endFrame is a caller's bug (asserted; the frame
    /// starts over), and so is an endFrame without a beginFrame.
    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;
    /// A filled rectangle in content space; `transform` maps content space to design space.
    virtual void drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                               bool additive) = 0;
    /// Textured quads in design space (texture may be null with ShaderKind::PositionColor).
    virtual void drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend,
                           ShaderKind shader, float alphaThreshold = 0.0f) = 0;
    /// Indexed triangles in design space.
    virtual void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, const BlendFunc& blend, ShaderKind shader,
                               float alphaThreshold = 0.0f) = 0;

    // -- clipping: nested stencil levels (ClippingNode) ----------------------------------------------
    static constexpr int MAX_CLIP_LEVELS = 8;  // one stencil bit each
    /// Starts a clip level: what is drawn until endClipMask() is the mask (not shown). With an alpha
    /// threshold below 1, textured mask pixels whose texture alpha is at or below it leave no mark.
    /// Inverted, the content shows outside the mask. Answers false (nothing changed) when no level is left.
    virtual bool beginClip(bool inverted, float alphaThreshold) {
        (void)inverted;
        (void)alphaThreshold;
        return true;
    }
    /// Ends the mask; what follows shows only inside it (and inside every enclosing level).
    virtual void endClipMask() {}
    /// Ends the innermost level.
    virtual void endClip() {}

    // -- render targets ------------------------------------------------------------------------------
    /// GL names of an offscreen target: a framebuffer drawing into a texture, with a stencil buffer.
    struct RenderTargetNames {
        unsigned int framebuffer = 0;
        unsigned int depthStencil = 0;
    };
    /// Makes a framebuffer of width x height pixels drawing into `colour`; zero names when nothing is drawn
    /// for real or the framebuffer is incomplete (logged).
    virtual RenderTargetNames createRenderTarget(Texture2D* colour, int width, int height) {
        (void)colour;
        (void)width;
        (void)height;
        return {};
    }
    virtual void deleteRenderTarget(const RenderTargetNames& names) { (void)names; }
    /// Draws into `framebuffer` (a GL name) of width x height pixels, whose design space is (0, 0)-(w, h),
    /// until the matching popRenderTarget. Clip levels do not reach into a target.
    virtual void pushRenderTarget(unsigned int framebuffer, int width, int height) {
        (void)framebuffer;
        (void)width;
        (void)height;
    }
    virtual void popRenderTarget() {}
    /// Clears the current target (colour, depth and stencil) to `color` (straight alpha).
    virtual void clearTarget(const Color4B& color) { (void)color; }
    /// The current target's pixels as drawn so far (premultiplied); empty when nothing is drawn for real.
    virtual Image readPixels() { return Image(); }

    /// Hands the next finished frame's pixels to `done` before it is presented (empty with a renderer
    /// that draws nothing). One request at a time; a new one replaces the old.
    void captureNextFrame(std::function<void(const Image&)> done) { m_capture = std::move(done); }
    bool isCaptureRequested() const { return static_cast<bool>(m_capture); }

    // -- frames drawn in part -------------------------------------------------------------------------
    /// Whether the renderer keeps a copy of its frames, so that a frame can redraw only a part of the last
    /// one (beginFramePart).
    virtual bool canDrawPartOfFrame() const { return false; }
    /// Starts a frame that redraws only `damage` (design-space boxes around every change since the last
    /// frame): the rest shows the last frame as it was. The frame's draws are all of the frame, and the
    /// renderer draws only what reaches the damage, clipped to it. It may redraw more, up to the whole
    /// frame (it keeps no copy yet, or the damage is most of the frame). The frame's figures (draw calls,
    /// fragments) are those of the whole frame. Without a kept copy it is a plain beginFrame.
    virtual void beginFramePart(const Color4B& clearColor, const std::vector<Rect>& damage) {
        (void)damage;
        beginFrame(clearColor);
    }
    /// How many times anything was drawn into a render target so far: pictures that may have changed
    /// without any submission of a frame changing.
    unsigned long long getTargetDraws() const { return m_targetDraws; }

    /// Draw calls issued during the last finished frame.
    unsigned int getDrawCalls() const { return m_lastDrawCalls; }
    /// Primitives submitted during the last finished frame, before batching.
    unsigned int getSubmittedCommands() const { return m_lastCommands; }
    /// Changes of the bound texture during the last finished frame.
    unsigned int getTextureBinds() const { return m_lastTextureBinds; }
    /// Pixels drawn with blending during the last finished frame (estimated from the drawn geometry's area
    /// inside the target): the frame's overdraw in units of fragments.
    double getBlendedFragments() const { return m_lastBlendedFragments; }
    /// Pixels drawn without blending during the last finished frame, estimated the same way.
    double getOpaqueFragments() const { return m_lastOpaqueFragments; }
    /// Of the blended fragments, those that composed two layers (a quad drawn over another in the same
    /// place, in one fragment), estimated the same way: each does the pixel work of two.
    double getTwoLayerFragments() const { return m_lastTwoLayerFragments; }

    // -- slow decorations ----------------------------------------------------------------------------
    /// How late the submissions that follow may reach the screen, in seconds of the scene's time (0: in
    /// the frame that makes them). A decoration that drifts and fades slowly (a twinkling background)
    /// need not cost every frame: a renderer that draws only what changed may keep such changes back
    /// that long while nothing else changes. The node that sets it puts the old value back after its draw.
    void setLatency(float seconds) { m_latency = seconds > 0 ? seconds : 0; }
    float getLatency() const { return m_latency; }

protected:
    /// The frame bookkeeping every renderer's beginFrame and endFrame start with.
    void frameBegun();
    void frameEnded();

    void deliverCapture(const Image& image) {
        if (!m_capture) return;
        auto done = std::move(m_capture);
        m_capture = nullptr;
        done(image);
    }

    std::function<void(const Image&)> m_capture;
    bool m_inFrame = false;
    unsigned long long m_targetDraws = 0;
    unsigned int m_drawCalls = 0, m_lastDrawCalls = 0;
    unsigned int m_commands = 0, m_lastCommands = 0;
    unsigned int m_textureBinds = 0, m_lastTextureBinds = 0;
    double m_blendedFragments = 0, m_lastBlendedFragments = 0;
    double m_opaqueFragments = 0, m_lastOpaqueFragments = 0;
    double m_twoLayerFragments = 0, m_lastTwoLayerFragments = 0;
    float m_latency = 0;
};

/// Counts submissions (one command per call) and batches nothing into GL; logic tests read the counts.
class NullRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override {
        frameBegun();
        m_drawCalls = m_commands = 0;
    }
    void endFrame() override {
        frameEnded();
        m_lastDrawCalls = m_drawCalls;
        m_lastCommands = m_commands;
        deliverCapture(Image());
    }
    void drawSolidRect(const AffineTransform&, const Rect&, const Color4B&, bool) override { ++m_commands; }
    void drawQuads(Texture2D*, const V2F_C4B_T2F_Quad*, size_t, const BlendFunc&, ShaderKind, float) override {
        ++m_commands;
    }
    void drawTriangles(Texture2D*, const V2F_C4B_T2F*, size_t, const uint16_t*, size_t, const BlendFunc&, ShaderKind,
                       float) override {
        ++m_commands;
    }
};

}  // namespace engine
