#include "engine/render/TwoLayerRuns.h"

namespace engine {

void TwoLayerRuns::split(const BatchQueue::Batch& batch) {
    const std::vector<BatchQueue::Piece>& pieces = batch.pieces;
    assignRuns(pieces);
    m_indices.clear();
    m_indices.reserve(batch.indices.size());
    for (uint8_t r = 0; r < RUN_COUNT; ++r) {
        Run& run = m_runs[r];
        run = Run();
        run.firstIndex = m_indices.size();
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (m_pieceRun[i] != r) continue;
            const BatchQueue::Piece& q = pieces[i];
            m_indices.insert(m_indices.end(), batch.indices.begin() + q.firstIndex,
                             batch.indices.begin() + q.firstIndex + q.indexCount);
            run.additive = run.additive || q.additive;
            run.tinted = run.tinted || q.tinted;
            run.colourTinted = run.colourTinted || q.colourTinted;
        }
        run.indexCount = m_indices.size() - run.firstIndex;
    }
}

void TwoLayerRuns::assignRuns(const std::vector<BatchQueue::Piece>& pieces) {
    // Two-layer quads pay a second texture sample on every fragment; the pieces of their batch without a
    // second layer (a third layer over them, particles, marks) draw apart with the one-sample programs.
    // Run 1 holds the two-layer quads and the pieces that must stay among them; a piece goes to run 2 when
    // no later piece of run 1 shares a pixel with it, and one left in run 1 goes to run 0 when no earlier
    // piece outside run 0 does. Order within a run is drawing order, so every pixel sees its pieces in
    // the order they were drawn.
    using Bounds = BatchQueue::Bounds;
    const size_t n = pieces.size();
    m_pieceRun.assign(n, 1);
    // Whether a piece shares a pixel with one of pieces [from, to) that `in` takes; `all` is their box.
    auto touches = [&](const BatchQueue::Piece& q, size_t from, size_t to, const Bounds& all, auto in) {
        if (!all.overlapsInside(q.box)) return false;
        for (size_t j = from; j < to; ++j) {
            if (in(m_pieceRun[j]) && pieces[j].box.overlapsInside(q.box)) return true;
        }
        return false;
    };
    if (n > MAX_PIECES) return;
    Bounds later = Bounds::none();  // run 1's pieces after the one looked at
    for (size_t i = n; i-- > 0;) {
        const BatchQueue::Piece& q = pieces[i];
        if (q.twoLayer || touches(q, i + 1, n, later, [](uint8_t run) { return run == 1; })) {
            later = later.united(q.box);
        } else {
            m_pieceRun[i] = 2;
        }
    }
    Bounds earlier = Bounds::none();  // the pieces before the one looked at that are not in run 0
    for (size_t i = 0; i < n; ++i) {
        const BatchQueue::Piece& q = pieces[i];
        if (q.twoLayer || m_pieceRun[i] != 1 || touches(q, 0, i, earlier, [](uint8_t run) { return run != 0; })) {
            earlier = earlier.united(q.box);
        } else {
            m_pieceRun[i] = 0;
        }
    }
}

}  // namespace engine
