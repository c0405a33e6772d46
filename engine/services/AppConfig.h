// Settings of the outside services (song CDN, time service, the maker's server, the data-crypto key, the
// ads mode), as text by key. The host fills them before the game launches; the game reads them.
// Keys, defaults and the file they come from: docs/configuration.md. Main thread only.
#pragma once

#include <map>
#include <string>

namespace engine {

class AppConfig {
public:
    static constexpr const char* CDN_BASE = "cdn_base";
    static constexpr const char* CDN_KEY = "cdn_key";
    static constexpr const char* TIME_SERVICE_URL = "time_service_url";
    static constexpr const char* SERVER_BASE = "server_base";
    static constexpr const char* DATA_CRYPTO_KEY = "data_crypto_key";
    static constexpr const char* ADS_MODE = "ads_mode";

    static void set(const std::string& key, const std::string& value);
    static bool has(const std::string& key);
    /// The value, or `fallback` when the key was never set.
    static std::string getString(const std::string& key, const std::string& fallback = "");
    /// The value as a decimal integer, or `fallback` when unset or not a whole integer that fits.
    static long long getInteger(const std::string& key, long long fallback = 0);
    /// Forgets every value (tests start fresh).
    static void clear();

private:
    static std::map<std::string, std::string>& values();
};

}  // namespace engine
