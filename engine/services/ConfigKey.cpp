/*
 * Checks configuration text against the rule of a key's kind and turns it into numbers or sizes.
 * accept() picks the rule, and toInteger() and toSize() pass a copy through it before parsing, so
 * ranges are enforced in one place. The parsers write their results only on success, leaving the
 * caller's variables alone otherwise. Refused values are described by rejection(), which uses
 * printable() to keep them on one line.
 */
#include "engine/services/ConfigKey.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Takes an unsigned char because UTF-8 bytes from 0x80 up would be negative as signed chars and
// pass for control characters.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Stricter than strtoll alone, which would also take leading spaces: the file, the environment and the
// command line must agree on what a number looks like.
bool parseInteger(const std::string& text, long long& number) {
    size_t first = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // Refuses empty text and a lone sign: for "-" both first and the size are 1.
    if (text.size() <= first) return false;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // strtoll reports overflow through errno and does not reset it on success, so it is cleared
    // first. 99999999999999999999 is refused here instead of being clamped.
    errno = 0;
    long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0) return false;
    number = n;
    return true;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t length = std::strlen(prefix);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isUrl(const std::string& value) {
    for (char c : value) {
        if (isControl(static_cast<unsigned char>(c)) || c == ' ') return false;
    }
    size_t scheme = startsWithNoCase(value, "http://") ? 7 : startsWithNoCase(value, "https://") ? 8 : 0;
    return scheme != 0 && value.size() > scheme && value[scheme] != '/';
}

// Walks words separated by '|' and wants an exact, case-sensitive match: with "on|off", "off"
// matches and "of" does not. Null choices match nothing.
bool isChoice(const std::string& value, const char* choices) {
    for (const char* word = choices; word && *word;) {
        const char* bar = std::strchr(word, '|');
        size_t length = bar ? static_cast<size_t>(bar - word) : std::strlen(word);
        if (value.size() == length && value.compare(0, length, word, length) == 0) return true;
        word = bar ? bar + 1 : nullptr;
    }
    return false;
}

bool parseSide(const std::string& text, long long low, long long high, int& side) {
    // Nine digits at most keep the number within an int, so no overflow check is needed; signs and
    // spaces are refused too.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (n < low || n > high) return false;
    side = static_cast<int>(n);
    return true;
}

bool parseSize(const std::string& text, long long low, long long high, int& width, int& height) {
    // Splits at the first x: "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3" as the
    // height and is refused.
    size_t x = text.find_first_of("xX");
    int w = 0;
    int h = 0;
    if (x == std::string::npos || !parseSide(text.substr(0, x), low, high, w) ||
        !parseSide(text.substr(x + 1), low, high, h))
        return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

bool ConfigKey::accept(std::string& value) const {
    // Empty text is settled before the kinds, which can then count on at least one character, as
    // value.back() does.
    if (value.empty()) return m_emptyAllowed;
    switch (m_kind) {
        case Kind::Text:
            for (char c : value) {
                if (isControl(static_cast<unsigned char>(c))) return false;
            }
            return true;
        case Kind::Integer: {
            long long n = 0;
            return parseInteger(value, n) && n >= m_low && n <= m_high;
        }
        case Kind::Url:
            return isUrl(value);
        case Kind::BaseUrl:
            // Bases are joined with paths by plain concatenation, so they must end in '/'.
            if (!isUrl(value)) return false;
            if (value.back() != '/') value += '/';
            return true;
        case Kind::Choice:
            return isChoice(value, m_choices);
        case Kind::Token: {
            // For a token the key's bounds limit the length in bytes, not a numeric value.
            const auto length = static_cast<long long>(value.size());
            if (length < m_low || length > m_high) return false;
            for (char c : value) {
                // Leaves visible ASCII without the space. Bytes from 0x80 up fail whether char is
                // signed (below 0x21) or unsigned (above 0x7e).
                if (c < 0x21 || c > 0x7e) return false;
            }
            return true;
        }
        case Kind::Size: {
            int w = 0;
            int h = 0;
            return parseSize(value, m_low, m_high, w, h);
        }
    }
    return false;
}

// An empty value may be acceptable to the key yet holds no number, so it is ruled out separately.
bool ConfigKey::toInteger(const std::string& value, long long& number) const {
    std::string checked = value;
    return m_kind == Kind::Integer && !checked.empty() && accept(checked) && parseInteger(checked, number);
}

bool ConfigKey::toSize(const std::string& value, int& width, int& height) const {
    std::string checked = value;
    return m_kind == Kind::Size && !checked.empty() && accept(checked) &&
           parseSize(checked, m_low, m_high, width, height);
}

std::string ConfigKey::rejection(const std::string& origin, const std::string& value,
                                 const std::string& outcome) const {
    // A secret key's value must not reach the message, so a fixed phrase stands in for it.
    const std::string shown = m_secret ? std::string("the value") : "\"" + printable(value) + "\"";
    return origin + ": " + m_name + ": " + shown + " is not acceptable (" + m_help + "); " + outcome;
}

std::string ConfigKey::printable(const std::string& text, size_t limit) {
    // The limit counts input bytes, so escapes can make the result longer. "abcé" is five bytes;
    // with a limit of 4 the cut would fall inside the last character, so it moves back to 3 and
    // gives "abc...".
    size_t end = text.size();
    if (end > limit) {
        end = limit;
        // Never half a UTF-8 character: step back over continuation bytes.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string out;
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isControl(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned int>(c));
            out += escaped;
        } else if (c == '\\' || c == '"') {
            // Escaping the backslash itself keeps a literal \x0A in the text distinct from an
            // escaped newline.
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (end < text.size()) out += "...";
    return out;
}

}  // namespace engine
