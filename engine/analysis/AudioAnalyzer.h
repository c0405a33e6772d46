#pragma once
// Finds the loudness, the beats (following any change of tempo), the downbeats, the onsets and the held notes of
// decoded music. Knows nothing of games: its answer is plain times. Deterministic: the same samples give the same
// answer on every machine.

#include <atomic>

#include "engine/analysis/AudioAnalysis.h"
#include "engine/analysis/AudioDecoder.h"

namespace engine {
namespace analysis {

struct AnalysisOptions {
    /// The loudness `gainDb` aims at, in LUFS.
    double referenceLufs = -16.0;
};

class AudioAnalyzer {
public:
    /// Analyses `audio` into `out`; false when cancelled (then `out` is left empty). Worker-thread safe.
    static bool analyze(const DecodedAudio& audio, AudioAnalysis& out, const AnalysisOptions& options = {},
                        const ProgressFn& progress = {}, const std::atomic<bool>* cancel = nullptr);
};

}  // namespace analysis
}  // namespace engine
