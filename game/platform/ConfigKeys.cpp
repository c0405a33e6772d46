#include "platform/ConfigKeys.h"

#include <cstdint>

#ifndef KORVANE_DATA_CRYPTO_KEY
#error "KORVANE_DATA_CRYPTO_KEY must come from the build: it has to match the scrambled pictures"
#endif

#define KORVANE_STR2(x) #x
#define KORVANE_STR(x) KORVANE_STR2(x)

using engine::ConfigKey;

// Constant-initialised (the factories are constexpr), so another file's static start-up may use them.
const ConfigKey ConfigKeys::CDN_BASE =
    ConfigKey::baseUrl("cdn_base", "http://127.0.0.1:8470/", "base of the song CDN (scheme, host, port, trailing /)");
const ConfigKey ConfigKeys::CDN_KEY =
    ConfigKey::token("cdn_key", "korvane8", 8, 8, "signing key of the CDN's addresses: 8 printable ASCII characters")
        .secret();
const ConfigKey ConfigKeys::TIME_SERVICE_URL =
    ConfigKey::url("time_service_url", "http://127.0.0.1:8470/rest/api3.do?api=mtop.common.getTimestamp",
                   "time service asked when a download fails");
const ConfigKey ConfigKeys::SERVER_BASE = ConfigKey::baseUrl("server_base", "http://127.0.0.1:8471/",
                                                             "base of the maker's server (online parameters, records)");
const ConfigKey ConfigKeys::DATA_CRYPTO_KEY =
    ConfigKey::integer("data_crypto_key", KORVANE_STR(KORVANE_DATA_CRYPTO_KEY), INT32_MIN, INT32_MAX,
                       "key of the protected pictures (a 32-bit integer; must match the asset build)")
        .secret();
const ConfigKey ConfigKeys::AUDIO_OFFSET_MS =
    ConfigKey::integer("audio_offset_ms", "", -1000, 1000,
                       "how much later than played the music is heard, -1000 to 1000 ms; empty: the player's setting")
        .orEmpty();
const ConfigKey ConfigKeys::MUSIC_VOLUME =
    ConfigKey::integer("music_volume", "", 0, 100, "music volume, 0 to 100; empty: the player's setting").orEmpty();
const ConfigKey ConfigKeys::EFFECTS_VOLUME =
    ConfigKey::integer("effects_volume", "", 0, 100, "sound effects volume, 0 to 100; empty: the player's setting")
        .orEmpty();

const std::vector<const ConfigKey*>& ConfigKeys::all() {
    static const std::vector<const ConfigKey*> keys = {&CDN_BASE,     &CDN_KEY,         &TIME_SERVICE_URL,
                                                       &SERVER_BASE,  &DATA_CRYPTO_KEY, &AUDIO_OFFSET_MS,
                                                       &MUSIC_VOLUME, &EFFECTS_VOLUME};
    return keys;
}
