// Pictures as the game reads them: through the data-decode hook, then the decoder their name selects
// (first byte: even .png, odd .jpg).
#include <cstdint>
#include <string>
#include <vector>

#include "app/DataDecode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<unsigned char> bytes(data + 1, data + size);
    uint32_t length = static_cast<uint32_t>(bytes.size());
    const std::string name = (data[0] & 1) ? "fuzz.jpg" : "fuzz.png";
    xom_DataDecodeFun(name, bytes.data(), &length, 1513914001);
    engine::TextureCache::decodeImage(bytes.data(), length, name);
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
