/*
 * Reports broken invariants and reads KORVANE_ASSERTS here, so the flags a caller is built with do
 * not change the outcome.
 */
#include "engine/base/Assert.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    log("assertion failed at %s:%d: %s (%s)", file, line, message, condition);
#ifdef KORVANE_ASSERTS
    // Does not return, so the log line has to come first.
    std::abort();
#endif
}

bool assertsAbort() {
#ifdef KORVANE_ASSERTS
    return true;
#else
    return false;
#endif
}

}  // namespace engine
