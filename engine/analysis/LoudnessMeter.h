#pragma once
// Integrated loudness (EBU R128) of one channel through libebur128. The channel counts as both speakers of a
// stereo pair (dual mono), so a song decoded from stereo reads as loud as the stereo file plays.

#include <atomic>
#include <vector>

namespace engine {
namespace analysis {

class LoudnessMeter {
public:
    /// LUFS; -70 (the gate's floor) for silence. False when cancelled or the library fails.
    static bool integrated(const std::vector<float>& mono, int sampleRate, double& lufs,
                           const std::atomic<bool>* cancel);
};

}  // namespace analysis
}  // namespace engine
