// The one shared, seedable random generator of the engine (tests and tools seed it for repeatable runs). The
// global state's teardown starts it over at its first seed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& shared();

    void seed(uint32_t value);
    /// Uniform real in [a, b).
    double real(double a, double b);
    /// Uniform integer in [a, b].
    int integer(int a, int b);

private:
    std::mt19937 m_engine{5489u};
};

/// Shorthands for the shared generator.
inline double random_real(double a, double b) {
    return Random::shared().real(a, b);
}
inline int random_int(int a, int b) {
    return Random::shared().integer(a, b);
}
/// Uniform real in [0, 1).
inline float rand_0_1() {
    return static_cast<float>(Random::shared().real(0.0, 1.0));
}
/// Uniform real in [-1, 1).
inline float rand_minus1_1() {
    return static_cast<float>(Random::shared().real(-1.0, 1.0));
}

}  // namespace engine
