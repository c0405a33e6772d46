// Feeds arbitrary bytes to the reading of the length a stream announces for itself (the Xing/Info or VBRI
// header of its first frame) and to the check that trusts it: the header is read only inside that frame, every
// refusal names its reason, and a file is proven whole only when it announced a length.
#include <cstdint>
#include <string>

#include "engine/audio/Mp3Probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::Mp3Probe;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Mp3Probe::Announcement announced = Mp3Probe::readAnnouncement(bytes);
    if (announced.found && announced.headerFrameAt >= bytes.size()) __builtin_trap();
    if (!announced.found && (announced.hasFrames || announced.hasBytes)) __builtin_trap();
    std::string reason;
    const Mp3Probe::Verdict verdict = Mp3Probe::check(bytes, reason);
    if ((verdict == Mp3Probe::Verdict::Refused) == reason.empty()) __builtin_trap();
    if (verdict == Mp3Probe::Verdict::ProvenWhole && !(announced.hasFrames || announced.hasBytes)) __builtin_trap();
    return 0;
}
