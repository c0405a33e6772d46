// What the command line asked of the desktop host (see CommandLine for the flags that fill it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ConfigKey;
}

namespace host {

struct HostOptions {
    bool headless = false;
    bool fixedStep = false;
    std::string dataDir;        // empty: the file layer's default writable folder
    std::string configFile;     // empty: $KORVANE_CONFIG, else the user's config folder
    std::string assetDir;       // empty: "assets" beside the executable
    std::string screenshotDir;  // empty: the current folder
    std::string scriptFile;
    std::string screenshotFile;
    bool haveSeed = false;
    uint32_t seed = 0;
    int playSong = 0;     // 0: no --play; the splash goes on to the game's first scene
    int playRepeat = 1;   // runs of the --play song, back to back
    bool replay = false;  // --replay: the play song's stored best run instead of a player
    bool autoplay = false;
    int autoplayNoiseMs = 0;  // --autoplay-noise: the autoplay plays like a person this late, give or take as much
    std::vector<std::string> importFiles;  // --import: import these songs, print a line each, exit
    bool calibrate = false;                // --calibrate: measure the audio offset instead of playing
    bool notch = false;  // the screen has a cut-out the layouts leave room for (a page learns it from CSS)

    /// A configuration key set by a flag (--window, --fullscreen, the volumes, --audio-offset), already
    /// checked by the key; applied over the file and the environment.
    struct Setting {
        const engine::ConfigKey* key = nullptr;
        std::string value;
        std::string flag;  // "--music-volume"
    };
    std::vector<Setting> settings;
};

}  // namespace host
