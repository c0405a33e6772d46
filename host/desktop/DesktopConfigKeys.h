// The configuration keys of the desktop's own choices (ads, fonts, the window), each defined once:
// the file, the environment, the command-line flags that set the same value and the host's readers all go
// through these definitions. The keys the game reads are ConfigKeys; docs/configuration.md lists both.
#pragma once

#include <vector>

#include "engine/services/ConfigKey.h"

namespace host {

struct DesktopConfigKeys {
    static const engine::ConfigKey ADS_MODE;
    static const engine::ConfigKey ADS_DEMO_SECONDS;
    static const engine::ConfigKey FONT_LATIN;
    static const engine::ConfigKey FONT_ARABIC;
    static const engine::ConfigKey FONT_HEBREW;
    static const engine::ConfigKey FONT_THAI;
    static const engine::ConfigKey FONT_CJK;
    static const engine::ConfigKey FONT_CJK_INDEX;
    /// Empty: the window as it was left. Also the check of the size kept in window.conf.
    static const engine::ConfigKey WINDOW_SIZE;
    /// Empty: as it was left.
    static const engine::ConfigKey FULLSCREEN;
    /// Empty: no cap on the frame rate.
    static const engine::ConfigKey MAX_FPS;
    /// Empty: the desktop portal, else zenity or kdialog (none in a headless run).
    static const engine::ConfigKey MUSIC_CHOOSER;

    /// Every key above.
    static const std::vector<const engine::ConfigKey*>& all();
};

}  // namespace host
