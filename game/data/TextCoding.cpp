#include "data/TextCoding.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::vector<std::string> split(const std::string& text, const std::string& pattern) {
    std::vector<std::string> pieces;
    if (pattern.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    const std::string joined = text + pattern;
    std::string::size_type from = 0;
    std::string::size_type at;
    while ((at = joined.find(pattern, from)) != std::string::npos) {
        pieces.push_back(joined.substr(from, at - from));
        from = at + pattern.size();
    }
    return pieces;
}

std::string tulmParseData(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    unsigned int bits = 0;
    int bitCount = 0;
    for (char c : text) {
        const int sextet = sextetOf(c);
        if (sextet < 0) break;  // "=" padding, a line break or any stray byte ends the data
        bits = (bits << 6) | static_cast<unsigned int>(sextet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
        }
        bits &= (1u << bitCount) - 1u;
    }
    return bytes;
}

std::string tulmSaveData(const unsigned char* bytes, unsigned int count) {
    std::string text;
    if (!bytes) return text;
    text.reserve((count + 2) / 3 * 4);
    for (unsigned int i = 0; i < count; i += 3) {
        const unsigned int remaining = count - i;
        unsigned int group = static_cast<unsigned int>(bytes[i]) << 16;
        if (remaining > 1) group |= static_cast<unsigned int>(bytes[i + 1]) << 8;
        if (remaining > 2) group |= bytes[i + 2];
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(remaining > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        text.push_back(remaining > 2 ? kAlphabet[group & 63] : '=');
    }
    return text;
}
