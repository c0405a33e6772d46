// SHA-1 message digest (FIPS 180-4); signs world-record submissions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/DigestBlock.h"

class SHA1 {
public:
    SHA1();
    void addBytes(const char* data, size_t length);
    /// The 20-byte digest; the hasher is finished after this call.
    std::array<uint8_t, 20> getDigest();
    /// The digest as 40 lower-case hexadecimal characters, first byte first.
    std::string getFingerprint();

private:
    void transform(const uint8_t block[64]);

    uint32_t m_state[5];
    DigestBlock m_block;
    bool m_finished = false;
    std::array<uint8_t, 20> m_digest{};
};
