#include "host/desktop/HostConfig.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "engine/services/AppConfig.h"
#include "host/desktop/HostFile.h"
#include "host/desktop/WindowState.h"

#ifndef KORVANE_DATA_CRYPTO_KEY
#error "KORVANE_DATA_CRYPTO_KEY comes from the asset build"
#endif

namespace host {

namespace {

#define KORVANE_STR2(x) #x
#define KORVANE_STR(x) KORVANE_STR2(x)

std::string trim(const std::string& text) {
    size_t a = text.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = text.find_last_not_of(" \t\r");
    return text.substr(a, b - a + 1);
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool isUrl(std::string& value) {
    for (unsigned char c : value) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    size_t scheme = startsWithNoCase(value, "http://") ? 7 : startsWithNoCase(value, "https://") ? 8 : 0;
    return scheme != 0 && value.size() > scheme && value[scheme] != '/';
}

// Bases are joined with paths by plain concatenation, so they must end in '/'.
bool isBaseUrl(std::string& value) {
    if (!isUrl(value)) return false;
    if (value.back() != '/') value += '/';
    return true;
}

bool isInteger(const std::string& value, long long low, long long high) {
    if (value.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(value.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && n >= low && n <= high;
}

bool anyText(std::string&) {
    return true;
}

}  // namespace

const std::vector<HostConfig::Key>& HostConfig::keys() {
    static const std::vector<Key> table = {
        {"cdn_base", "http://127.0.0.1:8470/", isBaseUrl, "base of the song CDN (scheme, host, port, trailing /)"},
        {"cdn_key", "korvane8",
         [](std::string& v) {
             if (v.size() != 8) return false;
             for (unsigned char c : v) {
                 if (c < 0x21 || c > 0x7e) return false;
             }
             return true;
         },
         "signing key of the CDN's addresses: 8 printable ASCII characters", true},
        {"time_service_url", "http://127.0.0.1:8470/rest/api3.do?api=mtop.common.getTimestamp", isUrl,
         "time service asked when a download fails"},
        {"server_base", "http://127.0.0.1:8471/", isBaseUrl, "base of the maker's server (online parameters, records)"},
        {"data_crypto_key", KORVANE_STR(KORVANE_DATA_CRYPTO_KEY),
         [](std::string& v) { return isInteger(v, -2147483648LL, 2147483647LL); },
         "key of the protected pictures (a 32-bit integer; must match the asset build)", true},
        {"ads_mode", "demo", [](std::string& v) { return v == "demo" || v == "instant" || v == "none"; },
         "demo (placeholder with countdown), instant (rewarded at once) or none (no ads host)"},
        {"ads_demo_seconds", "5", [](std::string& v) { return isInteger(v, 1, 120); },
         "countdown of the demo placeholder, in seconds"},
        {"font_latin", "", anyText, "font file of the Latin, Cyrillic, Greek and Vietnamese slot"},
        {"font_arabic", "", anyText, "font file of the Arabic slot"},
        {"font_hebrew", "", anyText, "font file of the Hebrew slot"},
        {"font_thai", "", anyText, "font file of the Thai slot"},
        {"font_cjk", "", anyText, "font file (collection) of the CJK slot"},
        {"font_cjk_index", "-1", [](std::string& v) { return isInteger(v, -1, 63); },
         "face of the CJK collection; -1 follows the interface language"},
        {"window_size", "",
         [](std::string& v) {
             int w = 0, h = 0;
             return v.empty() || WindowState::parseSize(v, w, h);
         },
         "window size WxH in screen units; empty: the window as it was left"},
        {"fullscreen", "", [](std::string& v) { return v.empty() || v == "0" || v == "1"; },
         "1 starts fullscreen, 0 in a window; empty: as it was left"},
        {"audio_offset_ms", "", [](std::string& v) { return v.empty() || isInteger(v, -1000, 1000); },
         "how much later than played the music is heard, -1000 to 1000 ms; empty: the calibrated value"},
        {"music_volume", "100", [](std::string& v) { return isInteger(v, 0, 100); }, "music volume, 0 to 100"},
        {"effects_volume", "100", [](std::string& v) { return isInteger(v, 0, 100); },
         "sound effects volume, 0 to 100"},
    };
    return table;
}

HostConfig::HostConfig() {
    for (const Key& k : keys()) m_values[k.name] = k.defaultValue;
}

bool HostConfig::set(const std::string& key, const std::string& value, const std::string& origin,
                     std::vector<std::string>& messages) {
    for (const Key& k : keys()) {
        if (k.name != key) continue;
        std::string v = value;
        if (!k.accept(v)) {
            messages.push_back(origin + ": " + key + ": " + rejectedValue(k, value) + " is not acceptable (" + k.help +
                               "); keeping the previous value");
            return false;
        }
        m_values[key] = v;
        return true;
    }
    messages.push_back(origin + ": unknown key " + shown(key) + "; ignored");
    return false;
}

std::string HostConfig::rejectedValue(const Key& key, const std::string& value) const {
    if (key.secret) return "the value";
    // A value put on the wrong line may be a key itself: one that holds any secret's value (now, by default,
    // or in the environment, which may not have been applied yet) is not shown either.
    for (const Key& k : keys()) {
        if (!k.secret) continue;
        const char* fromEnvironment = std::getenv(environmentName(k.name).c_str());
        for (const std::string& secret :
             {get(k.name), k.defaultValue, std::string(fromEnvironment ? fromEnvironment : "")}) {
            if (!secret.empty() && value.find(secret) != std::string::npos) return "the value (it holds a secret)";
        }
    }
    return shown(value);
}

std::string HostConfig::shown(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    size_t count = 0;
    for (unsigned char c : text) {
        if (count++ == kShownChars) return out + "\"... (" + std::to_string(text.size()) + " bytes)";
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

bool HostConfig::loadFile(const std::string& path, std::vector<std::string>& messages) {
    std::string contents;
    std::string error;
    if (HostFile::read(path, contents, error) != HostFile::Result::Read) {
        messages.push_back("cannot read the configuration file: " + error);
        return false;
    }
    std::istringstream in(contents);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string text = trim(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        std::string origin = path + ":" + std::to_string(number);
        size_t eq = text.find('=');
        if (eq == std::string::npos) {
            messages.push_back(origin + ": not a \"key = value\" line; ignored");
            continue;
        }
        set(trim(text.substr(0, eq)), trim(text.substr(eq + 1)), origin, messages);
    }
    return true;
}

void HostConfig::applyEnvironment(std::vector<std::string>& messages) {
    for (const Key& k : keys()) {
        std::string name = environmentName(k.name);
        if (const char* value = std::getenv(name.c_str())) set(k.name, value, name, messages);
    }
}

std::string HostConfig::get(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

void HostConfig::publish() const {
    for (const auto& [key, value] : m_values) engine::AppConfig::set(key, value);
}

std::string HostConfig::defaultPath() {
    if (const char* path = std::getenv("KORVANE_CONFIG"); path && *path) return path;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/korvane/korvane.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/korvane/korvane.conf";
    return "";
}

std::string HostConfig::environmentName(const std::string& key) {
    std::string name = "KORVANE_";
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace host
