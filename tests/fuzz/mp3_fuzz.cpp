// Feeds arbitrary bytes to the check a downloaded song must pass before it takes its final name: every
// refusal names its reason, and an accepted file has none. (The file form only reads the file first.)
#include <cstdint>
#include <string>

#include "engine/audio/Mp3Probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    const bool whole = engine::Mp3Probe::isWholeMp3(std::string(reinterpret_cast<const char*>(data), size), reason);
    if (whole != reason.empty()) __builtin_trap();
    return 0;
}
