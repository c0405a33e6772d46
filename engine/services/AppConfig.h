// Settings of the outside services (song CDN, time service, the maker's server, the data-crypto key, the
// ads mode), as text by key. The host fills them before the game launches; the game reads them through
// the keys' definitions (ConfigKey). Keys, defaults and the file they come from: docs/configuration.md.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/services/ConfigKey.h"

namespace engine {

class AppConfig {
public:
    static void set(const std::string& key, const std::string& value);
    static void set(const ConfigKey& key, const std::string& value) { set(key.name(), value); }
    static bool has(const std::string& key);
    /// The value as the key's check normalises it, or the key's default when it was never set. A value the
    /// check refuses is logged (one line) and reads as the default.
    static std::string getString(const ConfigKey& key);
    /// An Integer key's value (within the key's range), else that of its default; an empty one reads as 0.
    static long long getInteger(const ConfigKey& key);
    /// Forgets every value (tests start fresh).
    static void clear();

private:
    static std::map<std::string, std::string>& values();
};

}  // namespace engine
