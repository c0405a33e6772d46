// Records the submissions of a frame and hands them to the real renderer only as far as they differ from
// the last frame's: nothing at all when the frame draws exactly what the last one drew, and the box around
// what changed where the renderer keeps its frames (Renderer::beginFramePart). Main thread only.
//
// The comparison is of what is drawn (vertices, colours, textures, blending, clip levels), not of the nodes,
// so no setter has to remember to report a change. Whatever cannot be told from the submissions (the clear
// colour, the surface, a render target drawn into, a frame to capture) makes the next frame whole.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class FrameRecorder : public Renderer {
public:
    /// Where a frame that must be drawn goes; set before beginFrame, outliving the frame.
    void setTarget(Renderer* target) { m_target = target; }
    /// Forgets the last frame, so the next one is drawn whole (the surface changed, or was lost).
    void invalidate() { m_haveLast = false; }

    void beginFrame(const Color4B& clearColor) override;
    /// Compares the frame with the last one and draws what must be drawn (lastFrameDrawn says whether the
    /// target drew a frame, which is then to be presented).
    void endFrame() override;
    bool lastFrameDrawn() const { return m_drawn; }
    /// Of the last drawn frame: whether it was only the damage, and the damage: boxes around what changed
    /// (design space), at most MAX_PARTS.
    bool lastFrameWasPart() const { return m_part; }
    const std::vector<Rect>& lastDamage() const { return m_damage; }
    /// The scene's time of the frame about to be recorded (seconds), which changes made under a latency
    /// (Renderer::setLatency) are held back by: frames whose only changes are such changes are drawn no
    /// more often than that latency.
    void setClock(double seconds) { m_now = seconds; }
    /// Whether the last frame held changes back, and the scene's time by which a frame must draw them.
    bool isHolding() const { return m_holding; }
    double holdsUntil() const { return m_holdUntil; }
    static constexpr size_t MAX_PARTS = 32;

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

    // Render targets and read-back need the real renderer now: the frame is handed over as it stands and
    // drawn whole, and the rest of its calls go straight through.
    RenderTargetNames createRenderTarget(Texture2D* colour, int width, int height) override;
    void deleteRenderTarget(const RenderTargetNames& names) override;
    void pushRenderTarget(unsigned int framebuffer, int width, int height) override;
    void popRenderTarget() override;
    void clearTarget(const Color4B& color) override;
    Image readPixels() override;

private:
    enum class Kind : uint8_t { SolidRect, Quads, Triangles, BeginClip, EndClipMask, EndClip };
    struct Command {
        Kind kind = Kind::Quads;
        Texture2D* texture = nullptr;  // only valid during the frame that recorded it
        uint64_t stamp = 0;            // the texture's, with its sampling, is what the comparison reads
        bool linear = false, repeat = false;
        BlendFunc blend;
        ShaderKind shader = ShaderKind::PositionColor;
        float threshold = 0;
        bool flag = false;                      // additive rect, inverted clip
        size_t first = 0, count = 0;            // vertices (quads: 4 a quad) in the frame's store
        size_t firstIndex = 0, indexCount = 0;  // triangles' indices
        AffineTransform transform;              // solid rect
        Rect rect;                              // solid rect
        Color4B color;                          // solid rect
        Rect box;                               // what it may touch, design space; empty for clip steps
        float latency = 0;                      // how late it may reach the screen
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<V2F_C4B_T2F> vertices;
        std::vector<uint16_t> indices;
        Color4B clear;
        void clearAll() {
            commands.clear();
            vertices.clear();
            indices.clear();
        }
    };

    static bool same(const Frame& a, const Command& x, const Frame& b, const Command& y);
    Command& add(Kind kind);
    static Rect boxOf(const V2F_C4B_T2F* vertices, size_t count);
    void replay(Renderer& to, const Frame& frame) const;
    /// Hands the frame recorded so far to the target, drawn whole, and goes straight through from now on.
    void goLive();
    enum class Change { None, Part, Whole };
    /// How this frame differs from the last: not at all, inside `damage`, or in a way no box bounds.
    /// `latency`: the least latency of the changed commands, how long the change may wait.
    Change findDamage(std::vector<Rect>& damage, float& latency) const;
    /// The boxes `c` (of `frame`) may touch; with its counterpart in the other frame, only of its quads
    /// that differ.
    static void addBoxes(const Frame& frame, const Command& c, const Frame* otherFrame, const Command* other,
                         std::vector<Rect>& boxes);
    /// Boxes gathered into at most MAX_PARTS parts: those that meet as one, then the pairs that add least.
    static std::vector<Rect> gather(std::vector<Rect> boxes);

    Renderer* m_target = nullptr;
    Frame m_frame, m_last;
    bool m_haveLast = false;
    bool m_live = false;
    unsigned long long m_lastTargetDraws = 0;
    bool m_drawn = false, m_part = false;
    std::vector<Rect> m_damage;
    double m_now = 0, m_drawnAt = 0, m_holdUntil = 0;
    bool m_holding = false;
    // What beginClip answers depends on the clip state, as the real renderer's does.
    int m_clipLevel = 0;
    bool m_writingMask = false;
};

}  // namespace engine
