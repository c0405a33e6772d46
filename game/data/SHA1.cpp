/*
 * Hashes a byte stream in 64-byte blocks. addBytes passes input to m_block, whose callback runs
 * transform, and transform folds the block into the five state words. getDigest sends the padding
 * and the message length along the same path, then stores the result, so later calls return it and
 * later input is ignored.
 */
#include "data/SHA1.h"

namespace {
// Needs c from 1 to 31, since at 0 the right shift by 32 would be undefined; the callers use 1, 5
// and 30.
uint32_t rotl(uint32_t x, int c) {
    return (x << c) | (x >> (32 - c));
}
}  // namespace

SHA1::SHA1() : m_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

void SHA1::transform(const uint8_t block[64]) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 | uint32_t(block[i * 4 + 2]) << 8 |
               uint32_t(block[i * 4 + 3]);
    }
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void SHA1::addBytes(const char* data, size_t length) {
    if (m_finished) return;
    m_block.add(reinterpret_cast<const uint8_t*>(data), length, [this](const uint8_t* block) { transform(block); });
}

std::array<uint8_t, 20> SHA1::getDigest() {
    if (!m_finished) {
        // Read before the padding goes in, because the trailer encodes the length of the message
        // alone.
        uint64_t bits = m_block.length() * 8;
        char pad[72] = {static_cast<char>(0x80)};
        addBytes(pad, m_block.padLength());
        char lengthBytes[8];
        for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<char>(bits >> (56 - 8 * i));
        addBytes(lengthBytes, 8);
        // Words go out most significant byte first: byte 5 is word 1 shifted right by 16.
        for (int i = 0; i < 20; ++i) m_digest[i] = static_cast<uint8_t>(m_state[i / 4] >> (24 - 8 * (i % 4)));
        // Set after both addBytes calls above, which would return at once if the flag were already
        // true.
        m_finished = true;
    }
    return m_digest;
}

std::string SHA1::getFingerprint() {
    auto digest = getDigest();
    return DigestBlock::toHex(digest.data(), digest.size());
}
