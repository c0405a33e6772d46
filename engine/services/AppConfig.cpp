/*
 * Keeps text settings in one process-wide map; a lookup that misses returns the caller's fallback
 * and adds no entry.
 */
#include "engine/services/AppConfig.h"

#include <cerrno>
#include <cstdlib>

namespace engine {

std::map<std::string, std::string>& AppConfig::values() {
    static std::map<std::string, std::string> map;
    return map;
}

void AppConfig::set(const std::string& key, const std::string& value) {
    values()[key] = value;
}

bool AppConfig::has(const std::string& key) {
    return values().count(key) != 0;
}

std::string AppConfig::getString(const std::string& key, const std::string& fallback) {
    auto it = values().find(key);
    return it == values().end() ? fallback : it->second;
}

long long AppConfig::getInteger(const std::string& key, long long fallback) {
    auto it = values().find(key);
    if (it == values().end() || it->second.empty()) return fallback;
    // strtoll reports overflow only through errno, which it leaves alone on success, hence the
    // reset. Text such as "12x" stops before the end and gives the fallback.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(it->second.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return fallback;
    return value;
}

void AppConfig::clear() {
    values().clear();
}

}  // namespace engine
