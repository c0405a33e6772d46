#include "engine/services/AppConfig.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/GlobalState.h"

namespace engine {

namespace {
std::map<std::string, std::string>& storage() {
    static std::map<std::string, std::string> map;
    return map;
}

// The global state's teardown: a fresh process has no setting filled in.
void forgetAll() {
    storage().clear();
}
}  // namespace

std::map<std::string, std::string>& AppConfig::values() {
    GlobalState::add(GlobalState::APP_CONFIG, "AppConfig", &forgetAll);
    return storage();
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
