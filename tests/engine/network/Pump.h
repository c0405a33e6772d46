// Runs Director frames (and so the main-thread task queue) until a condition holds or time runs out.
#pragma once

#include <chrono>
#include <thread>

#include "engine/platform/Director.h"

namespace korvane_test {

template <typename Done>
bool pumpUntil(Done done, double seconds = 10.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void pumpFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

}  // namespace korvane_test
