// The engine's log: one line per call to standard error, printf-style.
#pragma once

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
