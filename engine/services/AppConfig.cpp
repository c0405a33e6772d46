/*
 * Keeps settings as text in one process-wide map and checks a value when it is read, not when it
 * is set.
 */
#include "engine/services/AppConfig.h"

#include "engine/base/Log.h"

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

// Every access registers the teardown, so a map in use is emptied with the global state.
// forgetAll() goes to storage() directly and so does not register again.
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

std::string AppConfig::getString(const ConfigKey& key) {
    auto it = values().find(key.name());
    if (it == values().end()) return key.defaultValue();
    // accept() may rewrite its argument, such as adding a final '/', so it gets a copy and the
    // stored text stays as set.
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
