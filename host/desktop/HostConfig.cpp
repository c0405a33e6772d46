/*
 * Keeps one checked string per known configuration key and hands the set to the game. The
 * constructor fills m_values with the defaults; loadFile, applyEnvironment and applyCommandLine
 * then overwrite entries through the same set, so the precedence of the sources is simply the
 * order in which the caller runs them. A refused value leaves the entry as it was and adds a
 * message. Nothing reaches engine::AppConfig until publish copies the map, so it belongs after the
 * last source.
 */
#include "host/desktop/HostConfig.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/services/AppConfig.h"
#include "game/platform/ConfigKeys.h"
#include "host/desktop/DesktopConfigKeys.h"
#include "host/desktop/HostFile.h"

namespace host {

namespace {

// Carriage return is in the set because getline leaves it at the end of lines written with CRLF.
// Text made of nothing but these characters comes back empty.
std::string trim(const std::string& text) {
    size_t a = text.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = text.find_last_not_of(" \t\r");
    return text.substr(a, b - a + 1);
}

}  // namespace

const std::vector<const engine::ConfigKey*>& HostConfig::keys() {
    // Built once, on the first call. The order matters to find, which returns the first key with a
    // matching name, so a game key would win over a desktop key of the same name.
    static const std::vector<const engine::ConfigKey*> table = [] {
        std::vector<const engine::ConfigKey*> all = ConfigKeys::all();
        all.insert(all.end(), DesktopConfigKeys::all().begin(), DesktopConfigKeys::all().end());
        return all;
    }();
    return table;
}

const engine::ConfigKey* HostConfig::find(const std::string& name) {
    for (const engine::ConfigKey* key : keys()) {
        if (name == key->name()) return key;
    }
    return nullptr;
}

HostConfig::HostConfig() {
    for (const engine::ConfigKey* key : keys()) m_values[key->name()] = key->defaultValue();
}

bool HostConfig::set(const std::string& key, const std::string& value, const std::string& origin,
                     std::vector<std::string>& messages) {
    if (const engine::ConfigKey* known = find(key)) return set(*known, value, origin, messages);
    messages.push_back(origin + ": unknown key \"" + engine::ConfigKey::printable(key) + "\"; ignored");
    return false;
}

bool HostConfig::set(const engine::ConfigKey& key, const std::string& value, const std::string& origin,
                     std::vector<std::string>& messages) {
    // The check works on a copy, and that copy is what gets stored; the value as given stays
    // intact for the rejection message.
    std::string checked = value;
    if (!key.accept(checked)) {
        if (holdsSecret(value))
            messages.push_back(origin + ": " + key.name() + ": the value (it holds a secret) is not acceptable (" +
                               key.help() + "); keeping the previous value");
        else
            messages.push_back(key.rejection(origin, value, "keeping the previous value"));
        return false;
    }
    m_values[key.name()] = checked;
    return true;
}

bool HostConfig::holdsSecret(const std::string& value) const {
    // A value put on the wrong line may be a key itself: one that holds any secret's value (now, by default,
    // or in the environment, which may not have been applied yet) is not shown either.
    for (const engine::ConfigKey* key : keys()) {
        if (!key->isSecret()) continue;
        const char* fromEnvironment = std::getenv(environmentName(key->name()).c_str());
        for (const std::string& secret :
             {get(*key), std::string(key->defaultValue()), std::string(fromEnvironment ? fromEnvironment : "")}) {
            // An empty secret must be skipped: find of an empty string matches at position 0 in
            // any value, and every rejection would then be reported as holding a secret.
            if (!secret.empty() && value.find(secret) != std::string::npos) return true;
        }
    }
    return false;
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
        // A comment mark counts only as the first character of the trimmed line; a '#' further on
        // stays part of the value.
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        std::string origin = path + ":" + std::to_string(number);
        size_t eq = text.find('=');
        // The split is at the first '=', so a value may contain more of them: "a = b=c" sets key
        // "a" to "b=c".
        if (eq == std::string::npos) {
            messages.push_back(origin + ": not a \"key = value\" line; ignored");
            continue;
        }
        set(trim(text.substr(0, eq)), trim(text.substr(eq + 1)), origin, messages);
    }
    return true;
}

void HostConfig::applyEnvironment(std::vector<std::string>& messages) {
    // Walks the known keys, not the environment, so a KORVANE_ variable that matches no key passes
    // without a message. A variable set to nothing still counts as set and goes through the key's
    // check as an empty value.
    for (const engine::ConfigKey* key : keys()) {
        std::string name = environmentName(key->name());
        if (const char* value = std::getenv(name.c_str())) set(*key, value, name, messages);
    }
}

void HostConfig::applyCommandLine(const HostOptions& options, std::vector<std::string>& messages) {
    for (const HostOptions::Setting& setting : options.settings)
        set(*setting.key, setting.value, setting.flag, messages);
}

std::string HostConfig::get(const engine::ConfigKey& key) const {
    auto it = m_values.find(key.name());
    return it == m_values.end() ? key.defaultValue() : it->second;
}

long long HostConfig::getInteger(const engine::ConfigKey& key) const {
    long long number = 0;
    // The result of the conversion is not looked at: number starts at 0, which is what an empty
    // value leaves.
    key.toInteger(get(key), number);
    return number;
}

void HostConfig::publish() const {
    for (const auto& [key, value] : m_values) engine::AppConfig::set(key, value);
}

std::string HostConfig::defaultPath() {
    // A variable that is set but empty counts as unset here and the next one is tried; with all
    // three missing the result is an empty path.
    if (const char* path = std::getenv("KORVANE_CONFIG"); path && *path) return path;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/korvane/korvane.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/korvane/korvane.conf";
    return "";
}

std::string HostConfig::environmentName(const std::string& key) {
    std::string name = "KORVANE_";
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF. A key "volume" gives KORVANE_VOLUME.
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace host
