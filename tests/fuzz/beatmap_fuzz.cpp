// Feeds arbitrary text to the beatmap loader: as the asset's Base64 text itself, and (first byte odd) as
// the JSON inside it, so the parser and the merge see deep, well-formed documents too.
#include <cmath>
#include <cstdint>
#include <string>

#include "data/BeatmapParser.h"
#include "data/TextCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = (data[0] & 1) ? tulmSaveData(data + 1, static_cast<unsigned int>(size - 1)) : body;
    const float units[] = {0.3f, 30.0f / 7.0f, 1e-6f, 0.0f};
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(text, units[(data[0] >> 1) & 3], &ok);
    float last = -1.0f;
    for (BlockAttribute* b : blocks) {
        // the merged list is in time order whenever the times are numbers
        if (std::isfinite(b->getBlockTime()) && std::isfinite(last) && b->getBlockTime() < last) __builtin_trap();
        last = b->getBlockTime();
        for (BlockAttribute* s : b->getSecondAttribute()) (void)s->getBlockStr();
    }
    releaseBlockList(blocks);
    return 0;
}
