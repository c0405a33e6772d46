#include "engine/base/GlobalState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/AssertDeath.h"

using engine::GlobalState;

namespace {

// Globals of these tests live at steps below every real one, and each test tears down only those.
constexpr int kFirst = 1;
constexpr int kLast = 99;

std::vector<int>& torn() {
    static std::vector<int> steps;
    return steps;
}

template <int Step>
void tear() {
    torn().push_back(Step);
}

// A teardown that uses a global of a later step which nobody had made yet: legitimate, it is torn down
// in the same shutdown.
void tearAndMakeLater() {
    torn().push_back(15);
    GlobalState::add(40, "made late", &tear<40>);
}

TEST(GlobalState, TearsDownStepByStepWhateverTheOrderGlobalsWereMadeIn) {
    torn().clear();
    GlobalState::add(30, "thirty", &tear<30>);
    GlobalState::add(10, "ten", &tear<10>);
    GlobalState::add(15, "fifteen", &tearAndMakeLater);
    GlobalState::add(20, "twenty", &tear<20>);
    GlobalState::add(10, "ten", &tear<10>);  // made again before its teardown: still one global
    EXPECT_TRUE(GlobalState::isRegistered(&tear<10>));

    GlobalState::shutdownSteps(kFirst, kLast);
    EXPECT_EQ(torn(), (std::vector<int>{10, 15, 20, 30, 40}));
    EXPECT_FALSE(GlobalState::isRegistered(&tear<10>));

    // Torn down once: a second shutdown has nothing of them left, until they are made again.
    GlobalState::shutdownSteps(kFirst, kLast);
    EXPECT_EQ(torn().size(), 5u);
    GlobalState::add(10, "ten", &tear<10>);
    GlobalState::shutdownSteps(kFirst, kLast);
    EXPECT_EQ(torn().back(), 10);
}

TEST(GlobalState, APartialShutdownLeavesTheStepsOutsideItsRange) {
    torn().clear();
    GlobalState::add(10, "ten", &tear<10>);
    GlobalState::add(50, "fifty", &tear<50>);
    GlobalState::shutdownSteps(kFirst, 49);
    EXPECT_EQ(torn(), (std::vector<int>{10}));
    EXPECT_TRUE(GlobalState::isRegistered(&tear<50>));
    GlobalState::shutdownSteps(kFirst, kLast);
    EXPECT_EQ(torn(), (std::vector<int>{10, 50}));
}

// A settings store and a cache whose teardown writes to the store, at steps given by each case.
struct Store {
    static inline int step = 0;
    static inline bool open = false;
    static void use() {
        if (open) return;
        open = true;
        GlobalState::add(step, "Store", &Store::close);
    }
    static void close() { open = false; }
};

struct Cache {
    static inline int step = 0;
    static void make() { GlobalState::add(step, "Cache", &Cache::flush); }
    static void flush() { Store::use(); }
};

void makeBothAndShutDown(int storeStep, int cacheStep) {
    Store::step = storeStep;
    Cache::step = cacheStep;
    Store::use();
    Cache::make();
    GlobalState::shutdownSteps(kFirst, kLast);
}

TEST(GlobalState, ATeardownInTheDeclaredOrderMakesNothingAgain) {
    // The store after the cache: the cache's last write finds it open, and nothing is made again.
    makeBothAndShutDown(30, 20);
    EXPECT_FALSE(Store::open);
    EXPECT_FALSE(GlobalState::isRegistered(&Store::close));
}

TEST(GlobalState, AGlobalTornDownBeforeOneThatUsesItAborts) {
    // The store first: the cache's teardown opens it again after its step, which the test build aborts on.
    EXPECT_ASSERT_DEATH(makeBothAndShutDown(10, 20),
                        "Store \\(step 10\\) was made again while Cache \\(step 20\\) was torn down.*"
                        "a global was used after its teardown step");
}

TEST(GlobalState, TwoGlobalsAtOneStepAreCaught) {
    EXPECT_ASSERT_DEATH(
        {
            GlobalState::add(60, "one", &tear<60>);
            GlobalState::add(60, "another", &tear<61>);
        },
        "one and another both registered at step 60.*two globals at one teardown step");
}

}  // namespace
