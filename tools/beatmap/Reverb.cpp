/*
 * Each channel gets its own filter chain fed by the mono mix: four combs side by side, their sum
 * then passed through two all-passes in turn. Filter state lives for one call, so a buffer starts
 * from silence and a tail running past its end is cut off.
 */
#include "Reverb.h"

#include <vector>

namespace {

struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0.0f;
    explicit Comb(size_t n) : line(n, 0.0f) {}
    // Returns the sample stored one line length ago and feeds back `store`, a low-pass of that
    // output, so each repeat is duller. `feedback` must stay below 1 for the echoes to die away.
    float process(float in, float feedback, float damping) {
        const float out = line[at];
        store = out * (1.0f - damping) + store * damping;
        line[at] = in + store * feedback;
        if (++at == line.size()) at = 0;
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    size_t at = 0;
    explicit AllPass(size_t n) : line(n, 0.0f) {}
    // A lone 1 gives -1 at once, then 1, 0.5, 0.25 and so on, one line length apart.
    float process(float in) {
        const float delayed = line[at];
        line[at] = in + delayed * 0.5f;
        if (++at == line.size()) at = 0;
        return delayed - in;
    }
};

void processChannel(const StereoBuffer& in, std::vector<float>& out, size_t spread, float feedback, float damping) {
    const size_t combLengths[] = {1116, 1277, 1356, 1491};
    const size_t allPassLengths[] = {556, 441};
    std::vector<Comb> combs;
    for (size_t n : combLengths) combs.emplace_back(n + spread);
    std::vector<AllPass> allPasses;
    for (size_t n : allPassLengths) allPasses.emplace_back(n + spread);
    for (size_t i = 0; i < in.frames(); ++i) {
        const float x = (in.left[i] + in.right[i]) * 0.5f * 0.15f;
        float y = 0.0f;
        for (Comb& c : combs) y += c.process(x, feedback, damping);
        for (AllPass& a : allPasses) y = a.process(y);
        out[i] = y;
    }
}

}  // namespace

void Reverb::apply(StereoBuffer& buffer, float wet, float roomSize, float damping) {
    // Both wet channels are finished before the buffer changes, since each is computed from the
    // dry left and right together.
    std::vector<float> left(buffer.frames()), right(buffer.frames());
    processChannel(buffer, left, 0, roomSize, damping);
    processChannel(buffer, right, 23, roomSize, damping);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        buffer.left[i] += wet * left[i];
        buffer.right[i] += wet * right[i];
    }
}
