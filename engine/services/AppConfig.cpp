#include "engine/services/AppConfig.h"

#include "engine/base/Log.h"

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

std::string AppConfig::getString(const ConfigKey& key) {
    auto it = values().find(key.name());
    if (it == values().end()) return key.defaultValue();
    std::string value = it->second;
    if (key.accept(value)) return value;
    log("config: %s", key.rejection("AppConfig", it->second, "using the default").c_str());
    return key.defaultValue();
}

long long AppConfig::getInteger(const ConfigKey& key) {
    long long number = 0;
    key.toInteger(getString(key), number);
    return number;
}

void AppConfig::clear() {
    values().clear();
}

}  // namespace engine
