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
    /// Empty: not configured; the host hands the game the effective offset (flag, file, calibration).
    static const engine::ConfigKey AUDIO_OFFSET_MS;

    /// Every key above.
    static const std::vector<const engine::ConfigKey*>& all();
};
