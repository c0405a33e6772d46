/*
 * Cuts strings at a pattern and converts between bytes and Base64 text. Both Base64 directions
 * rest on kAlphabet: the encoder indexes it directly, the decoder reads the inverse table built
 * from it at compile time. The decoder takes whole groups of four in one loop and leaves the last,
 * partial group to a second.
 */
#include "data/TextCoding.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Sextet of each byte, -1 outside the alphabet.
constexpr std::array<signed char, 256> makeSextets() {
    std::array<signed char, 256> sextets{};
    for (signed char& sextet : sextets) sextet = -1;
    // Stops at 64 to leave out the string's terminating zero, whose entry must stay -1.
    for (int i = 0; i < 64; ++i) sextets[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return sextets;
}
constexpr std::array<signed char, 256> kSextets = makeSextets();

}  // namespace

std::vector<std::string> split(const std::string& text, const std::string& pattern) {
    std::vector<std::string> pieces;
    // An empty pattern matches with zero length, so the loop below would never advance.
    if (pattern.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    // The added pattern closes the last piece: "a,b" becomes "a,b," and is cut at 1 and 3.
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
    // Sized once for the whole text and cut to what was decoded: a beatmap decodes in one pass.
    std::string bytes(text.size() / 4 * 3 + 2, '\0');
    // Raw writes stay in bounds: four characters give three bytes and a remainder at most two, so
    // 7 characters need 7 / 4 * 3 + 2 = 5.
    char* out = &bytes[0];
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = in + text.size();
    for (; end - in >= 4; in += 4) {
        const int a = kSextets[in[0]], b = kSextets[in[1]], c = kSextets[in[2]], d = kSextets[in[3]];
        // A single -1 makes the OR negative, so one test covers all four sextets before they are
        // shifted.
        if ((a | b | c | d) < 0) break;  // the group holding the end of the data is read below
        const unsigned int group = static_cast<unsigned int>(a << 18 | b << 12 | c << 6 | d);
        *out++ = static_cast<char>(group >> 16);
        *out++ = static_cast<char>(group >> 8);
        *out++ = static_cast<char>(group);
    }
    // At most three sextets remain before "=" padding, a line break, any stray byte or the end of the text.
    unsigned int bits = 0;
    int count = 0;
    for (; in < end && count < 3; ++in, ++count) {
        const int sextet = kSextets[*in];
        if (sextet < 0) break;
        bits = bits << 6 | static_cast<unsigned int>(sextet);
    }
    // Two sextets hold 12 bits, the low 4 being filler: "QQ" gives 1040, and 1040 >> 4 is 65. A
    // lone sextet yields no byte.
    if (count == 2) *out++ = static_cast<char>(bits >> 4);
    if (count == 3) {
        *out++ = static_cast<char>(bits >> 10);
        *out++ = static_cast<char>(bits >> 2);
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return bytes;
}

std::string tulmSaveData(const unsigned char* bytes, unsigned int count) {
    std::string text;
    if (!bytes) return text;
    text.reserve((count + 2) / 3 * 4);
    for (unsigned int i = 0; i < count; i += 3) {
        const unsigned int remaining = count - i;
        unsigned int group = static_cast<unsigned int>(bytes[i]) << 16;
        // Bytes past the end are not read and leave zero bits; the single byte 65 becomes "QQ==".
        if (remaining > 1) group |= static_cast<unsigned int>(bytes[i + 1]) << 8;
        if (remaining > 2) group |= bytes[i + 2];
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(remaining > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        text.push_back(remaining > 2 ? kAlphabet[group & 63] : '=');
    }
    return text;
}
