// MD5 (RFC 1321) for checking the song CDN's URL signatures, printed as 32 lower-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

namespace songcdn {

class Md5 {
public:
    Md5();
    void update(const void* data, size_t size);
    /// The digest as lower-case hex; the object is spent afterwards.
    std::string hexDigest();

    static std::string hex(const std::string& text);

private:
    void block(const uint8_t* chunk);

    uint32_t m_state[4];
    uint64_t m_length = 0;  // bytes so far
    uint8_t m_buffer[64];
    size_t m_buffered = 0;
};

}  // namespace songcdn
