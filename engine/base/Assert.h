// KORVANE_ASSERT(condition, message): checks an invariant of the engine. In a build with KORVANE_ASSERTS
// (the test and CI builds) a broken invariant logs what went wrong and aborts, so a test sees it at once;
// elsewhere it logs and answers false, and the code after it takes its safe way out:
//     if (!KORVANE_ASSERT(count > 0, "release on a dead object")) return;
#pragma once

namespace engine {

/// Logs a broken invariant; aborts in a build with KORVANE_ASSERTS.
void assertFailed(const char* condition, const char* message, const char* file, int line);
/// Whether a broken invariant aborts in the engine as built (tests of asserts run only where it does).
bool assertsAbort();

}  // namespace engine

#define KORVANE_ASSERT(condition, message) \
    ((condition) ? true : (::engine::assertFailed(#condition, message, __FILE__, __LINE__), false))
