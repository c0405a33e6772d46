// The GL ES 2 renderer: four shader kinds, one dynamic vertex and index buffer, batching of draws that share
// texture, shader, blend function and alpha threshold (moving a draw forward past others it does not
// overlap), opaque draws without blending, nested stencil clipping and framebuffer render targets.
// Needs the GL context of the view to be current. Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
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

    /// Issues the pending batches now, in order.
    void flush();
    /// How many earlier batches a draw may look back through for one of its own key.
    static constexpr size_t BATCH_LOOKBACK = 32;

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

    /// A design-space box, edges included.
    struct Bounds {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool overlaps(const Bounds& o) const {
            return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
        }
        /// Interiors meet: boxes that only touch along an edge share no pixel (a pixel centre on a
        /// shared edge belongs to one side).
        bool overlapsInside(const Bounds& o) const {
            return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
        }
        /// The box of both.
        Bounds united(const Bounds& o) const {
            return {std::min(minX, o.minX), std::min(minY, o.minY), std::max(maxX, o.maxX), std::max(maxY, o.maxY)};
        }
        /// A box no other overlaps, the start of a union.
        static Bounds none() { return {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX}; }
    };
    /// What one submission covers and how it looks, found from its vertices.
    struct Footprint {
        Bounds bounds;
        double area = 0;  // design units, overlaps within the submission counted twice
        bool opaqueColour = true, transparent = true;
        bool axisAlignedQuad = false;  // one quad whose box is its shape
    };
    /// A vertex as the renderer uploads it: the additive flag lets additive draws share a batch with
    /// normal ones (see place()); the second colour and texture point are a quad drawn over it in the
    /// same place (see mergeOver()), transparent when there is none.
    struct BatchVertex {
        V2F_C4B_T2F v;
        float additive = 0;
        Color4B color2 = Color4B(0, 0, 0, 0);
        float u2 = 0, v2 = 0;
    };
    /// One quad or submission as it lies in a batch's buffers: what a batch of two-layer quads needs to
    /// draw the pieces without a second layer apart, with a cheaper program (see drawInRuns()).
    struct Piece {
        uint32_t firstVertex = 0, firstIndex = 0, indexCount = 0;
        Bounds box;
        bool twoLayer = false;      // a quad is drawn over it (mergeOver())
        bool additive = false;      // drawn additively in the normal batch
        bool tinted = false;        // some vertex colour is not opaque white
        bool colourTinted = false;  // some colour, of either layer, is not white (opacity aside)
    };
    /// Draws waiting for the end of the segment (a clip, target change, read-back or the frame's end).
    struct Batch {
        BatchKey key;
        std::vector<BatchVertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<Piece> pieces;  // in drawing order
        std::vector<Bounds> parts;  // every quad's or submission's box, for the order checks of later draws
        // Per part: its piece when it is one quad another can still be drawn over, else NO_QUAD.
        std::vector<uint32_t> partPiece;
        Bounds box;                    // all of them
        double fragments = 0;          // pixels drawn (blended or not, as the key says)
        double twoLayerFragments = 0;  // of those, pixels where a quad is drawn over another
        bool hasAdditive = false;      // holds additive draws: drawn with the additive-capable program
        bool hasTwoLayer = false;      // holds quads drawn over others: drawn with the two-layer program
        bool tinted = false;           // some vertex colour is not opaque white: the colour is multiplied in
        bool colourTinted = false;     // some vertex colour is not white (opacity aside)
    };
    static constexpr uint32_t NO_QUAD = ~0u;

    bool buildPrograms();
    void createWhiteTexture();
    /// The key a draw really uses (mask writing turns textured draws into alpha tests).
    BatchKey keyFor(Texture2D* texture, ShaderKind shader, const BlendFunc& blend, float threshold);
    static Footprint footprintOf(const V2F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                                 size_t indexCount);
    /// The batch that takes a draw of `vertexCount` vertices under `key`, or null when it is not drawn
    /// (nothing would show, or it can never fit). Opaque draws lose their blending; an opaque draw over
    /// the whole target drops what lies under it.
    /// `parts` (count `partCount`) are the boxes of the draw's pieces, all inside the footprint's box.
    Batch* place(BatchKey key, Texture2D* texture, const Footprint& footprint, size_t vertexCount, const Bounds* parts,
                 size_t partCount);
    /// Appends a piece to the batch place() answered: its vertices, with the additive flag, and its
    /// indices (relative to its first vertex). Answers the piece's index in the batch.
    uint32_t appendPiece(Batch* batch, const V2F_C4B_T2F* vertices, size_t count, const uint16_t* indices,
                         size_t indexCount, const Bounds& box);
    /// Draws `quad` (of the submission whose parts start at `first` in `batch`) as the upper layer of an
    /// earlier quad of the batch with the same corners, where nothing drawn in between shares a pixel
    /// with it: one blended fragment a pixel instead of two. `earlier` holds the quads of the submission
    /// before this one with the part each was drawn over (NO_QUAD: appended). Answers the part taken,
    /// or NO_QUAD when there is none.
    uint32_t mergeOver(Batch* batch, size_t first, const V2F_C4B_T2F* quad, const Bounds& bounds,
                       const std::vector<std::pair<Bounds, uint32_t>>& earlier);
    void issue(const Batch& batch);
    /// Draws a batch that holds two-layer quads in up to three calls: the pieces without a second layer
    /// that can go first, the two-layer quads with what must stay among them, then the rest; pieces
    /// change order only past pieces they share no pixel with. Buffers and state are set by issue().
    void drawInRuns(const Batch& batch);
    /// Makes a program current with the projection it last missed.
    void useProgram(size_t kind);
    const Target& currentTarget() const { return m_targets.empty() ? m_defaultTarget : m_targets.back(); }
    void applyTarget(const Target& target);
    void applyStencilTest();
    void defaultTargetFromView();

    RenderSurface* m_view;
    bool m_ready = false;
    // The four shader kinds, the additive-capable forms of the first two, the untinted texture, the
    // two-layer textured program (additive-capable too), its form for layers tinted by opacity only, and
    // the texture tinted by opacity only.
    static constexpr size_t PROGRAM_COUNT = 10;
    std::array<Program, PROGRAM_COUNT> m_programs;
    unsigned int m_vbo = 0, m_ibo = 0, m_white = 0;

    std::vector<Batch> m_batches;  // the first m_batchCount are pending; the rest keep their storage
    size_t m_batchCount = 0;
    bool m_placedAdditive = false;  // the draw place() last took is drawn additively in a normal batch
    double m_placedFragments = 0;   // the pixels place() last counted as blended for its draw
    std::vector<std::pair<Bounds, uint32_t>> m_submissionQuads;  // mergeOver()'s `earlier`, reused
    std::vector<Bounds> m_quadBounds;                            // scratch: the boxes of one submission's quads
    std::vector<uint8_t> m_pieceRun;                             // scratch of drawInRuns(): each piece's call
    std::vector<uint16_t> m_runIndices;                          // scratch of drawInRuns(): indices by call
    unsigned int m_boundTexture = ~0u;

    Target m_defaultTarget;
    std::vector<Target> m_targets;  // pushed render targets, innermost last
    std::array<float, 16> m_projection{};
    unsigned int m_projectionVersion = 1;
    std::array<unsigned int, PROGRAM_COUNT> m_programProjection{};  // version each program last received

    int m_clipLevel = 0;
    bool m_writingMask = false;
    float m_maskThreshold = 1;
    bool m_loggedClipOverflow = false;
    bool m_screenStencilUsed = true;  // unknown contents at start
};

}  // namespace engine
