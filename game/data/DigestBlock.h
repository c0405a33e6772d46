// The 64-byte block buffer that MD5 and SHA-1 share: it collects input and hands each full block on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class DigestBlock {
public:
    /// Appends bytes, calling `transform(block)` for every 64-byte block that fills up.
    template <typename Transform>
    void add(const uint8_t* data, size_t length, Transform&& transform) {
        m_length += length;
        while (length > 0) {
            size_t take = std::min(length, sizeof m_buffer - m_buffered);
            std::memcpy(m_buffer + m_buffered, data, take);
            m_buffered += take;
            data += take;
            length -= take;
            if (m_buffered == sizeof m_buffer) {
                transform(m_buffer);
                m_buffered = 0;
            }
        }
    }

    /// Total bytes added so far.
    uint64_t length() const { return m_length; }
    /// The padding (0x80 then zeros) that leaves 8 bytes for the length in the last block.
    size_t padLength() const { return m_buffered < 56 ? 56 - m_buffered : 120 - m_buffered; }

    static std::string toHex(const uint8_t* bytes, size_t count) {
        std::string hex;
        char two[3];
        for (size_t i = 0; i < count; ++i) {
            std::snprintf(two, sizeof two, "%02x", bytes[i]);
            hex += two;
        }
        return hex;
    }

private:
    uint8_t m_buffer[64] = {};
    size_t m_buffered = 0;
    uint64_t m_length = 0;
};
