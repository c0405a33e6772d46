#include "engine/base/Random.h"

#include <utility>

#include "engine/base/GlobalState.h"

namespace engine {

namespace {
struct Shared {
    Random generator;
    bool registered = false;  // with the global state, since its last teardown
};

Shared& sharedState() {
    static Shared state;
    return state;
}

// The global state's teardown: the generator starts over as in a fresh process.
void startOver() {
    sharedState() = Shared();
}
}  // namespace

Random& Random::shared() {
    Shared& state = sharedState();
    if (!state.registered) {
        state.registered = true;
        GlobalState::add(GlobalState::RANDOM, "Random", &startOver);
    }
    return state.generator;
}

void Random::seed(uint32_t value) {
    m_engine.seed(value);
}

double Random::real(double a, double b) {
    // An empty, reversed or NaN range answers a without using up a draw.
    if (!(a < b)) return a;
    // Built from raw 32-bit draws so sequences match across standard libraries.
    double unit = static_cast<double>(m_engine()) / 4294967296.0;
    return a + (b - a) * unit;
}

int Random::integer(int a, int b) {
    if (a > b) std::swap(a, b);
    // Widened to 64 bits because the full int range holds 4294967296 values.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    uint64_t draw = (static_cast<uint64_t>(m_engine()) << 32) | m_engine();
    return static_cast<int>(a + static_cast<int64_t>(draw % span));
}

}  // namespace engine
