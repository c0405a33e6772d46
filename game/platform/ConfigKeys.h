// The configuration keys the game reads (through engine::AppConfig), each defined once: the host checks the
// file, the environment and its flags against these definitions and the game reads through them, so a value
// is accepted or refused alike wherever it comes from. The desktop's own keys live with the desktop host.
// docs/configuration.md lists every key.
#pragma once

#include <vector>

#include "engine/services/ConfigKey.h"

struct ConfigKeys {
    static const engine::ConfigKey CDN_BASE;
    static const engine::ConfigKey CDN_KEY;  // secret
    static const engine::ConfigKey TIME_SERVICE_URL;
    static const engine::ConfigKey SERVER_BASE;
    static const engine::ConfigKey DATA_CRYPTO_KEY;  // secret
    // Empty: not configured; the player's choice in the settings (stored) holds. A value set here holds
    // for the run without being stored, until the player changes it in the settings.
    static const engine::ConfigKey AUDIO_OFFSET_MS;
    static const engine::ConfigKey MUSIC_VOLUME;
    static const engine::ConfigKey EFFECTS_VOLUME;

    /// Every key above.
    static const std::vector<const engine::ConfigKey*>& all();
};
