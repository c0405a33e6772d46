// The definition of one configuration key: its name, the kind of value it takes and the one check of that
// kind, its default, and whether its value is a secret. The configuration file, the environment, the
// command line and the code that reads a value all check it through its key, so none of them can take a
// value another refuses. Keys are constant data (constexpr); any thread.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class ConfigKey {
public:
    enum class Kind {
        Text,     // any text
        Integer,  // a decimal integer (an optional sign, then digits) from low to high
        Url,      // an http or https address with a host and no spaces or control bytes
        BaseUrl,  // a Url that paths are appended to: a missing trailing '/' is added
        Choice,   // one of the words of `choices`, separated by '|'
        Token,    // from low to high printable ASCII characters, none of them a space
        Size,     // "WxH" (or "WXH"), each side a plain number from low to high
    };

    static constexpr ConfigKey text(const char* name, const char* fallback, const char* help) {
        return ConfigKey(name, Kind::Text, fallback, 0, 0, nullptr, help);
    }
    static constexpr ConfigKey integer(const char* name, const char* fallback, long long low, long long high,
                                       const char* help) {
        return ConfigKey(name, Kind::Integer, fallback, low, high, nullptr, help);
    }
    static constexpr ConfigKey url(const char* name, const char* fallback, const char* help) {
        return ConfigKey(name, Kind::Url, fallback, 0, 0, nullptr, help);
    }
    static constexpr ConfigKey baseUrl(const char* name, const char* fallback, const char* help) {
        return ConfigKey(name, Kind::BaseUrl, fallback, 0, 0, nullptr, help);
    }
    static constexpr ConfigKey choice(const char* name, const char* fallback, const char* choices, const char* help) {
        return ConfigKey(name, Kind::Choice, fallback, 0, 0, choices, help);
    }
    static constexpr ConfigKey token(const char* name, const char* fallback, long long minLength, long long maxLength,
                                     const char* help) {
        return ConfigKey(name, Kind::Token, fallback, minLength, maxLength, nullptr, help);
    }
    static constexpr ConfigKey size(const char* name, const char* fallback, long long minSide, long long maxSide,
                                    const char* help) {
        return ConfigKey(name, Kind::Size, fallback, minSide, maxSide, nullptr, help);
    }

    /// This key, also taking the empty value: "not set here", which its reader turns into a choice of its own.
    constexpr ConfigKey orEmpty() const {
        ConfigKey key = *this;
        key.m_emptyAllowed = true;
        return key;
    }
    /// This key, whose value is never printed, not even in part.
    constexpr ConfigKey secret() const {
        ConfigKey key = *this;
        key.m_secret = true;
        return key;
    }

    constexpr const char* name() const { return m_name; }
    constexpr Kind kind() const { return m_kind; }
    constexpr const char* defaultValue() const { return m_default; }
    constexpr long long low() const { return m_low; }
    constexpr long long high() const { return m_high; }
    constexpr bool emptyAllowed() const { return m_emptyAllowed; }
    constexpr bool isSecret() const { return m_secret; }
    /// What the key takes, in words (for the rejection line and --help).
    constexpr const char* help() const { return m_help; }

    /// Checks `value` and normalises it (a base address gains its '/'). False, with `value` unchanged, when
    /// the key refuses it.
    bool accept(std::string& value) const;
    /// An Integer key's value as a number; false when the value is empty or refused.
    bool toInteger(const std::string& value, long long& number) const;
    /// A Size key's value as its two sides; false when the value is empty or refused.
    bool toSize(const std::string& value, int& width, int& height) const;
    /// The one line that reports a refused value: where it came from, the key, the value (escaped and cut;
    /// never a secret's), what the key takes and `outcome` ("keeping the previous value").
    std::string rejection(const std::string& origin, const std::string& value, const std::string& outcome) const;

    /// `text` fit for a log line: control bytes and DEL as \xNN, a backslash doubled, and cut (at a
    /// character's boundary) after about `limit` bytes, marked "...".
    static std::string printable(const std::string& text, size_t limit = 64);

private:
    constexpr ConfigKey(const char* name, Kind kind, const char* fallback, long long low, long long high,
                        const char* choices, const char* help)
        : m_name(name), m_kind(kind), m_default(fallback), m_low(low), m_high(high), m_choices(choices), m_help(help) {}

    const char* m_name;
    Kind m_kind;
    const char* m_default;
    long long m_low;
    long long m_high;
    const char* m_choices;  // Choice: "demo|instant|none"
    const char* m_help;
    bool m_emptyAllowed = false;
    bool m_secret = false;
};

}  // namespace engine
