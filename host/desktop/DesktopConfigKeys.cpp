/*
 * Defines the desktop host's configuration keys, each with its name, default, accepted values and
 * help text. Keys whose default is the empty string are passed through orEmpty(), so that "not
 * set" is a valid value beside their normal range or choices. The command line points at some of
 * these objects to check its flags, which gives a flag and its configuration entry the same
 * limits.
 */
#include "host/desktop/DesktopConfigKeys.h"

namespace host {

using engine::ConfigKey;

// Constant-initialised (the factories are constexpr), so another file's static start-up may use them.
const ConfigKey DesktopConfigKeys::ADS_MODE =
    ConfigKey::choice("ads_mode", "demo", "demo|instant|none",
                      "demo (placeholder with countdown), instant (rewarded at once) or none (no ads host)");
const ConfigKey DesktopConfigKeys::ADS_DEMO_SECONDS =
    ConfigKey::integer("ads_demo_seconds", "5", 1, 120, "countdown of the demo placeholder, 1 to 120 seconds");
const ConfigKey DesktopConfigKeys::FONT_LATIN =
    ConfigKey::text("font_latin", "", "font file of the Latin, Cyrillic, Greek and Vietnamese slot").orEmpty();
const ConfigKey DesktopConfigKeys::FONT_ARABIC =
    ConfigKey::text("font_arabic", "", "font file of the Arabic slot").orEmpty();
const ConfigKey DesktopConfigKeys::FONT_HEBREW =
    ConfigKey::text("font_hebrew", "", "font file of the Hebrew slot").orEmpty();
const ConfigKey DesktopConfigKeys::FONT_THAI = ConfigKey::text("font_thai", "", "font file of the Thai slot").orEmpty();
const ConfigKey DesktopConfigKeys::FONT_CJK =
    ConfigKey::text("font_cjk", "", "font file (collection) of the CJK slot").orEmpty();
// -1 is both the default and the lower limit, so "follow the language" passes the same range check
// as a real face number.
const ConfigKey DesktopConfigKeys::FONT_CJK_INDEX = ConfigKey::integer(
    "font_cjk_index", "-1", -1, 63, "face of the CJK collection, 0 to 63; -1 follows the interface language");
const ConfigKey DesktopConfigKeys::WINDOW_SIZE =
    ConfigKey::size("window_size", "", 100, 16384,
                    "window size WxH in screen units, each side 100 to 16384; empty: the window as it was left")
        .orEmpty();
// Three states: empty keeps the last one, and the --fullscreen switch sets "1".
const ConfigKey DesktopConfigKeys::FULLSCREEN =
    ConfigKey::choice("fullscreen", "", "0|1", "1 starts fullscreen, 0 in a window; empty: as it was left").orEmpty();
// The help of --max-fps repeats these limits in words, so change both together.
const ConfigKey DesktopConfigKeys::MAX_FPS =
    ConfigKey::integer("max_fps", "", 10, 1000, "at most this many frames a second, 10 to 1000; empty: no cap")
        .orEmpty();

const ConfigKey DesktopConfigKeys::MUSIC_CHOOSER =
    ConfigKey::text("music_chooser", "",
                    "none: no file chooser (files are dropped on the window); a program: run as zenity would be; "
                    "empty: the desktop portal, else zenity or kdialog (none when headless)")
        .orEmpty();

// Filled by hand: a key defined above is missing from this list until its address is added here.
const std::vector<const ConfigKey*>& DesktopConfigKeys::all() {
    static const std::vector<const ConfigKey*> keys = {
        &ADS_MODE, &ADS_DEMO_SECONDS, &FONT_LATIN,  &FONT_ARABIC, &FONT_HEBREW, &FONT_THAI,
        &FONT_CJK, &FONT_CJK_INDEX,   &WINDOW_SIZE, &FULLSCREEN,  &MAX_FPS,     &MUSIC_CHOOSER,
    };
    return keys;
}

}  // namespace host
