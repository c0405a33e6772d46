// MD5 message digest (RFC 1321); signs the song CDN's download addresses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/DigestBlock.h"

class MD5 {
public:
    MD5();
    void addBytes(const void* data, size_t length);
    /// The 16-byte digest; the hasher is finished after this call.
    std::array<uint8_t, 16> getDigest();
    /// The digest as 32 lower-case hexadecimal characters.
    std::string getHexDigest();

private:
    void transform(const uint8_t block[64]);

    uint32_t m_state[4];
    DigestBlock m_block;
    bool m_finished = false;
    std::array<uint8_t, 16> m_digest{};
};

/// MD5 of the text's bytes, as 32 lower-case hexadecimal characters.
std::string md5(const std::string& text);
