#include "app/DataDecode.h"

#include <cstring>

namespace {
constexpr char kMarker[] = "dataencrypto";
constexpr uint32_t kMarkerLength = 12;
}  // namespace

void xom_DataDecodeFun(const std::string&, unsigned char* data, uint32_t* size, int32_t key) {
    if (!data || !size || *size < kMarkerLength) return;
    if (std::memcmp(data + *size - kMarkerLength, kMarker, kMarkerLength) != 0) return;
    *size -= kMarkerLength;
    auto mask = static_cast<unsigned char>(key & 0xff);
    for (uint32_t i = 0; i < *size; ++i) data[i] ^= mask;
}

void xom_DataDecodeFun_plist(const std::string& path, unsigned char* data, uint32_t* size, int32_t key) {
    if (!data || !size) return;
    uint32_t before = *size;
    xom_DataDecodeFun(path, data, size, key);
    // The buffer is exactly the file's size, so only a file that lost its marker has room for the
    // terminator; writing past the end of a plain file would corrupt memory.
    if (*size < before) data[*size] = 0;
}
