// Bitmap-font descriptions (".fnt", text form).
#include <cstdint>
#include <string>

#include "engine/render/BMFontConfiguration.h"

// Parses the input as a font description and ignores the result, so only a crash counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto font = engine::BMFontConfiguration::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    (void)font;
    return 0;
}
