// Sections: submissions | footprints | choosing a batch | pieces | two layers in one fragment
#include "engine/render/BatchQueue.h"

#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// How far back among a batch's parts a quad looks for the one it is drawn over.
constexpr size_t MERGE_LOOKBACK = 64;
}  // namespace

// -- submissions ------------------------------------------------------------------------------------------

void BatchQueue::addQuads(const Key& key, const Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count,
                          const Destination& target) {
    constexpr size_t QUADS_PER_BATCH = MAX_VERTICES / 4;
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    for (size_t done = 0; done < count;) {
        size_t n = std::min(count - done, QUADS_PER_BATCH);
        // A quad's corners lie in memory as four vertices in a row.
        const auto* corners = reinterpret_cast<const V2F_C4B_T2F*>(quads + done);
        static_assert(sizeof(V2F_C4B_T2F_Quad) == 4 * sizeof(V2F_C4B_T2F), "quads are four packed vertices");
        Footprint f = footprintOf(corners, 4, idx, 6);
        m_quadBounds.assign(1, f.bounds);
        for (size_t q = 1; q < n; ++q) {
            Footprint g = footprintOf(corners + 4 * q, 4, idx, 6);
            m_quadBounds.push_back(g.bounds);
            f.bounds = {std::min(f.bounds.minX, g.bounds.minX), std::min(f.bounds.minY, g.bounds.minY),
                        std::max(f.bounds.maxX, g.bounds.maxX), std::max(f.bounds.maxY, g.bounds.maxY)};
            f.area += g.area;
            f.opaqueColour = f.opaqueColour && g.opaqueColour;
            f.transparent = f.transparent && g.transparent;
            f.axisAlignedQuad = false;
        }
        Batch* batch = place(key, texture, f, n * 4, m_quadBounds.data(), m_quadBounds.size(), target);
        done += n;
        if (!batch) continue;
        const size_t first = batch->parts.size() - n;
        // Only plain textured quads under the normal blend can lie under another in one fragment.
        const bool mergeable = batch->key.shader == ShaderKind::PositionTextureColor &&
                               batch->key.blend == BlendFunc::ALPHA_PREMULTIPLIED && !m_placedAdditive &&
                               !target.writingMask;
        const double placedFragments = m_placedFragments;
        double mergedArea = 0;
        m_submissionQuads.clear();
        for (size_t q = 0; q < n; ++q) {
            const uint32_t under =
                mergeable ? mergeOver(batch, first, corners + 4 * q, m_quadBounds[q], m_submissionQuads) : NO_QUAD;
            if (under != NO_QUAD) {
                mergedArea += footprintOf(corners + 4 * q, 4, idx, 6).area;
                m_submissionQuads.emplace_back(m_quadBounds[q], under);
                continue;
            }
            const uint32_t piece = appendPiece(batch, corners + 4 * q, 4, idx, 6, m_quadBounds[q]);
            if (mergeable) {
                batch->partPiece[first + q] = piece;
                m_submissionQuads.emplace_back(m_quadBounds[q], NO_QUAD);
            }
        }
        // A quad drawn over another adds no blended fragment of its own: the one under it now does two
        // layers' work.
        if (mergedArea > 0 && f.area > 0) {
            const double merged = placedFragments * std::min(1.0, mergedArea / f.area);
            batch->fragments -= merged;
            batch->twoLayerFragments += merged;
        }
    }
}

void BatchQueue::addTriangles(const Key& key, const Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                              const uint16_t* indices, size_t indexCount, const Destination& target) {
    Footprint f = footprintOf(vertices, vertexCount, indices, indexCount);
    f.axisAlignedQuad = false;  // its vertices may not be a quad's corners in order
    Batch* batch = place(key, texture, f, vertexCount, &f.bounds, 1, target);
    if (batch) appendPiece(batch, vertices, vertexCount, indices, indexCount, f.bounds);
}

// -- footprints -------------------------------------------------------------------------------------------

BatchQueue::Footprint BatchQueue::footprintOf(const V2F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                                              size_t indexCount) {
    Footprint f;
    f.bounds = {vertices[0].vertex.x, vertices[0].vertex.y, vertices[0].vertex.x, vertices[0].vertex.y};
    for (size_t i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        f.bounds.minX = std::min(f.bounds.minX, v.vertex.x);
        f.bounds.minY = std::min(f.bounds.minY, v.vertex.y);
        f.bounds.maxX = std::max(f.bounds.maxX, v.vertex.x);
        f.bounds.maxY = std::max(f.bounds.maxY, v.vertex.y);
        f.opaqueColour = f.opaqueColour && v.color.a == 255;
        f.transparent = f.transparent && v.color.a == 0;
    }
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        const Vec2 &a = vertices[indices[i]].vertex, &b = vertices[indices[i + 1]].vertex,
                   &c = vertices[indices[i + 2]].vertex;
        f.area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    if (vertexCount == 4 && indexCount == 6) {
        const double box = static_cast<double>(f.bounds.maxX - f.bounds.minX) * (f.bounds.maxY - f.bounds.minY);
        f.axisAlignedQuad = box > 0 && std::fabs(f.area - box) <= box * 1e-4;
    }
    return f;
}

// -- choosing a batch -------------------------------------------------------------------------------------

BatchQueue::Batch* BatchQueue::place(Key key, const Texture2D* texture, const Footprint& f, size_t vertexCount,
                                     const Bounds* parts, size_t partCount, const Destination& target) {
    if (vertexCount > MAX_VERTICES || f.area <= 0) return nullptr;
    const bool premultipliedBlend = key.blend == BlendFunc::ALPHA_PREMULTIPLIED;
    bool additive = false;
    // Nothing of a draw wholly outside the target shows (the target's design space is its pixels').
    if (f.bounds.maxX < 0 || f.bounds.maxY < 0 || f.bounds.minX > target.designWidth ||
        f.bounds.minY > target.designHeight)
        return nullptr;
    if (!target.writingMask) {
        // Opacity 0 under the normal or the additive blend adds nothing to any pixel (the grey look ignores
        // the vertex colour, so it is drawn). A mask's shape counts even at opacity 0.
        const bool addsNothing = premultipliedBlend || key.blend == BlendFunc::ADDITIVE;
        if (f.transparent && addsNothing && key.shader != ShaderKind::Grey) return nullptr;
        const bool opaqueTexture = key.shader == ShaderKind::PositionColor ||
                                   (key.shader == ShaderKind::PositionTextureColor && texture && texture->isOpaque());
        if (premultipliedBlend && f.opaqueColour && opaqueTexture) key.blend = BlendFunc::DISABLE;
        // On the screen an additive draw joins the normal batches of its texture (the shader turns it
        // into colour times alpha with alpha 0). Render targets keep the true blend: their alpha is seen.
        const bool plainShader =
            key.shader == ShaderKind::PositionTextureColor || key.shader == ShaderKind::PositionColor;
        if (key.blend == BlendFunc::ADDITIVE && plainShader && target.screen) {
            key.blend = BlendFunc::ALPHA_PREMULTIPLIED;
            additive = true;
        }
        // Whatever is pending lies under an opaque picture that covers the centre of every pixel of the
        // target: it never shows.
        const float halfX = target.width > 0 ? target.designWidth / static_cast<float>(target.width) / 2 : 0;
        const float halfY = target.height > 0 ? target.designHeight / static_cast<float>(target.height) / 2 : 0;
        if (key.blend == BlendFunc::DISABLE && f.axisAlignedQuad && target.clipLevel == 0 && f.bounds.minX < halfX &&
            f.bounds.minY < halfY && f.bounds.maxX > target.designWidth - halfX &&
            f.bounds.maxY > target.designHeight - halfY) {
            m_batchCount = 0;
        }
    }
    // Join the latest batch of this key that no later batch overlaps the draw in: moving the draw forward
    // past pictures it does not touch leaves every pixel as it was.
    Batch* chosen = nullptr;
    const size_t stop = m_batchCount > LOOKBACK ? m_batchCount - LOOKBACK : 0;
    for (size_t i = m_batchCount; i > stop; --i) {
        Batch& b = m_batches[i - 1];
        if (b.key == key) {
            if (b.vertices.size() + vertexCount <= MAX_VERTICES) chosen = &b;
            break;
        }
        if (!b.box.overlaps(f.bounds)) continue;
        const bool touches = std::any_of(b.parts.begin(), b.parts.end(), [&](const Bounds& p) {
            return p.overlaps(f.bounds) &&
                   std::any_of(parts, parts + partCount, [&](const Bounds& q) { return p.overlaps(q); });
        });
        if (touches) break;
    }
    if (!chosen) {
        if (m_batchCount == m_batches.size()) m_batches.emplace_back();
        chosen = &m_batches[m_batchCount++];
        chosen->key = key;
        chosen->vertices.clear();
        chosen->indices.clear();
        chosen->pieces.clear();
        chosen->parts.clear();
        chosen->partPiece.clear();
        chosen->box = f.bounds;
        chosen->fragments = 0;
        chosen->twoLayerFragments = 0;
        chosen->hasAdditive = false;
        chosen->tinted = false;
        chosen->colourTinted = false;
        chosen->hasTwoLayer = false;
    }
    const double fragmentsBefore = chosen->fragments;
    chosen->hasAdditive = chosen->hasAdditive || additive;
    chosen->parts.insert(chosen->parts.end(), parts, parts + partCount);
    chosen->partPiece.insert(chosen->partPiece.end(), partCount, NO_QUAD);
    chosen->box = {std::min(chosen->box.minX, f.bounds.minX), std::min(chosen->box.minY, f.bounds.minY),
                   std::max(chosen->box.maxX, f.bounds.maxX), std::max(chosen->box.maxY, f.bounds.maxY)};
    if (!target.writingMask && target.designWidth > 0 && target.designHeight > 0) {
        // The share of the draw's box inside the target stands for the share of its area drawn.
        const double boxW = f.bounds.maxX - f.bounds.minX, boxH = f.bounds.maxY - f.bounds.minY;
        const double inW = std::min<double>(f.bounds.maxX, target.designWidth) - std::max<double>(f.bounds.minX, 0);
        const double inH = std::min<double>(f.bounds.maxY, target.designHeight) - std::max<double>(f.bounds.minY, 0);
        const double inside = boxW > 0 && boxH > 0 ? std::max(0.0, inW) * std::max(0.0, inH) / (boxW * boxH) : 1.0;
        const double pixelsPerUnit = (target.width / static_cast<double>(target.designWidth)) *
                                     (static_cast<float>(target.height) / target.designHeight);
        chosen->fragments += f.area * std::min(1.0, inside) * pixelsPerUnit;
    }
    m_placedAdditive = additive;
    m_placedFragments = chosen->fragments - fragmentsBefore;
    return chosen;
}

// -- pieces -----------------------------------------------------------------------------------------------

uint32_t BatchQueue::appendPiece(Batch* batch, const V2F_C4B_T2F* vertices, size_t count, const uint16_t* indices,
                                 size_t indexCount, const Bounds& box) {
    Piece piece;
    piece.firstVertex = static_cast<uint32_t>(batch->vertices.size());
    piece.firstIndex = static_cast<uint32_t>(batch->indices.size());
    piece.indexCount = static_cast<uint32_t>(indexCount);
    piece.box = box;
    piece.additive = m_placedAdditive;
    const float additive = m_placedAdditive ? 1.0f : 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const Color4B& c = vertices[i].color;
        piece.tinted = piece.tinted || (c.r & c.g & c.b & c.a) != 255;
        piece.colourTinted = piece.colourTinted || (c.r & c.g & c.b) != 255;
        Vertex v;
        v.v = vertices[i];
        v.additive = additive;
        batch->vertices.push_back(v);
    }
    const auto base = static_cast<uint16_t>(piece.firstVertex);
    for (size_t i = 0; i < indexCount; ++i) batch->indices.push_back(static_cast<uint16_t>(base + indices[i]));
    batch->tinted = batch->tinted || piece.tinted;
    batch->colourTinted = batch->colourTinted || piece.colourTinted;
    batch->pieces.push_back(piece);
    return static_cast<uint32_t>(batch->pieces.size() - 1);
}

// -- two layers in one fragment ---------------------------------------------------------------------------

uint32_t BatchQueue::mergeOver(Batch* batch, size_t first, const V2F_C4B_T2F* quad, const Bounds& bounds,
                               const std::vector<std::pair<Bounds, uint32_t>>& earlier) {
    const size_t stop = first > MERGE_LOOKBACK ? first - MERGE_LOOKBACK : 0;
    for (size_t c = first; c > stop; --c) {
        const size_t part = c - 1;
        const uint32_t piece = batch->partPiece[part];
        const uint32_t base = piece != NO_QUAD ? batch->pieces[piece].firstVertex : 0;
        const bool same = piece != NO_QUAD && batch->vertices[base].v.vertex == quad[0].vertex &&
                          batch->vertices[base + 1].v.vertex == quad[1].vertex &&
                          batch->vertices[base + 2].v.vertex == quad[2].vertex &&
                          batch->vertices[base + 3].v.vertex == quad[3].vertex;
        if (same) {
            // Quads of this submission drawn before this one keep coming first where they share pixels.
            for (const auto& [box, taken] : earlier) {
                if ((taken == NO_QUAD || taken > part) && box.overlapsInside(bounds)) return NO_QUAD;
            }
            Piece& under = batch->pieces[piece];
            for (int k = 0; k < 4; ++k) {
                Vertex& v = batch->vertices[base + k];
                v.color2 = quad[k].color;
                v.u2 = quad[k].u;
                v.v2 = quad[k].v;
                under.colourTinted = under.colourTinted || (quad[k].color.r & quad[k].color.g & quad[k].color.b) != 255;
            }
            under.twoLayer = true;
            batch->partPiece[part] = NO_QUAD;  // two layers at most
            batch->hasTwoLayer = true;
            return static_cast<uint32_t>(part);
        }
        // Moving the quad back past a picture that shares pixels with it would change their order.
        if (batch->parts[part].overlapsInside(bounds)) return NO_QUAD;
    }
    return NO_QUAD;
}

}  // namespace engine
