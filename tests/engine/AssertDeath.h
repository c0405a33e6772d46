// Death tests of the engine's invariants (KORVANE_ASSERT). An assert aborts only in a build with
// KORVANE_ASSERTS (the test build); elsewhere it logs and the code takes its safe way out, so there is
// nothing to die of and the test is skipped. Keep such checks in tests of their own: the skip ends the test.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Assert.h"

/// Expects `statement` to break an invariant whose assert message matches `pattern`. The thread-safe style
/// because the engine may have threads running (audio, downloads) when the child is forked.
#define EXPECT_ASSERT_DEATH(statement, pattern)                                          \
    do {                                                                                 \
        if (!::engine::assertsAbort()) GTEST_SKIP() << "asserts only log in this build"; \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                  \
        EXPECT_DEATH(statement, pattern);                                                \
    } while (0)
