// The draws of a frame waiting to be drawn, in batches of one texture, shader, blend function and alpha
// threshold: which batch a draw joins (moving it forward only past draws it does not overlap), which draws
// need no blending or are not drawn at all, which quads are drawn over an earlier one in the same
// fragment, and how many pixels each batch costs. Makes no GL call: the GL renderer issues the batches in
// order. Main thread only.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class Texture2D;

class BatchQueue {
public:
    /// How many earlier batches a draw may look back through for one of its own key.
    static constexpr size_t LOOKBACK = 32;
    static constexpr size_t MAX_VERTICES = 65535;  // 16-bit indices

    struct Key {
        unsigned int texture = 0;  // GL name
        ShaderKind shader = ShaderKind::PositionColor;
        BlendFunc blend;
        float threshold = 0;
        bool operator==(const Key& o) const {
            return texture == o.texture && shader == o.shader && blend == o.blend && threshold == o.threshold;
        }
    };

    /// What the draws go to, as batching needs to know it: the target's pixels and the design area they
    /// show, whether it is the screen, and the clip state.
    struct Destination {
        int width = 0, height = 0;
        float designWidth = 0, designHeight = 0;
        bool screen = true;        // not a render target (whose alpha is seen)
        int clipLevel = 0;         // open clip levels
        bool writingMask = false;  // the draws mark a clip's mask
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

    /// A vertex as the renderer uploads it: the additive flag lets additive draws share a batch with
    /// normal ones (see place()); the second colour and texture point are a quad drawn over it in the
    /// same place (see mergeOver()), transparent when there is none.
    struct Vertex {
        V2F_C4B_T2F v;
        float additive = 0;
        Color4B color2 = Color4B(0, 0, 0, 0);
        float u2 = 0, v2 = 0;
    };

    /// One quad or submission as it lies in a batch's buffers: what a batch of two-layer quads needs to
    /// draw the pieces without a second layer apart, with a cheaper program (see TwoLayerRuns).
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
        Key key;
        std::vector<Vertex> vertices;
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

    /// Queues quads under `key`, whose texture is `texture`'s GL name (`texture` is null for untextured
    /// draws; an opaque one lets opaque draws go without blending).
    void addQuads(const Key& key, const Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count,
                  const Destination& target);
    /// Queues indexed triangles; the indices must lie inside the vertices and there are at most
    /// MAX_VERTICES of them.
    void addTriangles(const Key& key, const Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                      const uint16_t* indices, size_t indexCount, const Destination& target);

    /// The pending batches, to be drawn in this order.
    size_t size() const { return m_batchCount; }
    const Batch& operator[](size_t i) const { return m_batches[i]; }
    /// Forgets the pending batches; their storage is kept for the next ones.
    void clear() { m_batchCount = 0; }

private:
    static constexpr uint32_t NO_QUAD = ~0u;

    /// What one submission covers and how it looks, found from its vertices.
    struct Footprint {
        Bounds bounds;
        double area = 0;  // design units, overlaps within the submission counted twice
        bool opaqueColour = true, transparent = true;
        bool axisAlignedQuad = false;  // one quad whose box is its shape
    };

    static Footprint footprintOf(const V2F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                                 size_t indexCount);
    /// The batch that takes a draw of `vertexCount` vertices under `key`, or null when it is not drawn
    /// (nothing would show, or it can never fit). Opaque draws lose their blending; an opaque draw over
    /// the whole target drops what lies under it.
    /// `parts` (count `partCount`) are the boxes of the draw's pieces, all inside the footprint's box.
    Batch* place(Key key, const Texture2D* texture, const Footprint& footprint, size_t vertexCount, const Bounds* parts,
                 size_t partCount, const Destination& target);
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

    std::vector<Batch> m_batches;  // the first m_batchCount are pending; the rest keep their storage
    size_t m_batchCount = 0;
    bool m_placedAdditive = false;  // the draw place() last took is drawn additively in a normal batch
    double m_placedFragments = 0;   // the pixels place() last counted as blended for its draw
    std::vector<std::pair<Bounds, uint32_t>> m_submissionQuads;  // mergeOver()'s `earlier`, reused
    std::vector<Bounds> m_quadBounds;                            // scratch: the boxes of one submission's quads
};

}  // namespace engine
