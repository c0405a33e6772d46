// The calls of a batch that holds two-layer quads: up to three runs of its pieces, so that only the
// fragments with a second layer pay its sample, with every pixel seeing its pieces in drawing order.
// Makes no GL call: the GL renderer draws the runs. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/BatchQueue.h"

namespace engine {

class TwoLayerRuns {
public:
    static constexpr size_t RUN_COUNT = 3;
    /// Past this many pieces a batch is one run (run 1): finding the runs looks at pairs of pieces.
    static constexpr size_t MAX_PIECES = 1024;

    /// One call: a range of indices() and what its pieces need of a program.
    struct Run {
        size_t firstIndex = 0, indexCount = 0;
        bool additive = false, tinted = false, colourTinted = false;
    };

    /// Splits `batch` into runs: run 0 the pieces without a second layer that can go first, run 1 the
    /// two-layer quads with what must stay among them, run 2 the rest. Pieces change order only past
    /// pieces they share no pixel with.
    void split(const BatchQueue::Batch& batch);

    /// The batch's indices, run after run; valid until the next split().
    const std::vector<uint16_t>& indices() const { return m_indices; }
    const std::array<Run, RUN_COUNT>& runs() const { return m_runs; }
    /// The run of each piece of the batch, in its order; valid until the next split().
    const std::vector<uint8_t>& pieceRuns() const { return m_pieceRun; }

private:
    void assignRuns(const std::vector<BatchQueue::Piece>& pieces);

    std::vector<uint8_t> m_pieceRun;  // each piece's run
    std::vector<uint16_t> m_indices;
    std::array<Run, RUN_COUNT> m_runs;
};

}  // namespace engine
