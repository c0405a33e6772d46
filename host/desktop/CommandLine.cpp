#include "host/desktop/CommandLine.h"

#include <cerrno>
#include <cstdlib>

#include "host/desktop/WindowState.h"

namespace host {

namespace {

bool nonEmpty(std::string& field, const std::string& value) {
    if (value.empty()) return false;
    field = value;
    return true;
}

bool toSeed(HostOptions& options, const std::string& value) {
    if (value.empty() || value[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n > 0xFFFFFFFFull) return false;
    options.seed = static_cast<uint32_t>(n);
    options.haveSeed = true;
    return true;
}

bool toSongId(HostOptions& options, const std::string& value) {
    if (value.empty() || value[0] == '-' || value[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n <= 0 || n > 0x7FFFFFFF) return false;
    options.playSong = static_cast<int>(n);
    return true;
}

bool toVolume(int& field, const std::string& value) {
    if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return false;
    int n = std::atoi(value.c_str());
    if (n > 100) return false;
    field = n;
    return true;
}

bool toOffset(HostOptions& options, const std::string& value) {
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || errno != 0 || *end != '\0' || n < -1000 || n > 1000) return false;
    options.audioOffsetMs = static_cast<int>(n);
    options.haveAudioOffset = true;
    return true;
}

}  // namespace

const std::vector<CommandLine::Flag>& CommandLine::flags() {
    static const std::vector<Flag> table = {
        {"--help", "", "print this text and exit (also -h)", nullptr},
        {"--version", "", "print the version and exit", nullptr},
        {"--headless", "",
         "run without a display or sound card (SDL offscreen video, dummy audio); frames are still drawn",
         [](HostOptions& o, const std::string&) { return o.headless = true; }},
        {"--fixed-step", "",
         "advance the clock by exactly one frame interval per frame without sleeping; audio uses the null back end",
         [](HostOptions& o, const std::string&) { return o.fixedStep = true; }},
        {"--data-dir", "DIR", "writable folder for the settings store, downloads and analytics.log",
         [](HostOptions& o, const std::string& v) { return nonEmpty(o.dataDir, v); }},
        {"--config", "FILE", "configuration file (default $KORVANE_CONFIG, else ~/.config/korvane/korvane.conf)",
         [](HostOptions& o, const std::string& v) { return nonEmpty(o.configFile, v); }},
        {"--assets", "DIR", "the built asset tree (default: the folder \"assets\" beside the executable)",
         [](HostOptions& o, const std::string& v) { return nonEmpty(o.assetDir, v); }},
        {"--seed", "N", "seed of the shared random generator (0 to 4294967295)", toSeed},
        {"--screenshot-dir", "DIR", "folder of the script's screenshots (default: the current folder)",
         [](HostOptions& o, const std::string& v) { return nonEmpty(o.screenshotDir, v); }},
        {"--script", "FILE",
         "run a script of wait, tap, drag, key, autoplay, expect, screenshot, dump-tree, stats, quit",
         [](HostOptions& o, const std::string& v) { return nonEmpty(o.scriptFile, v); }},
        {"--play", "SONG_ID", "after the splash, play one run of that song; print its result as one JSON line and exit",
         toSongId},
        {"--replay", "SONG_ID",
         "after the splash, play back the stored best run of that song; print its result line as --play does",
         [](HostOptions& o, const std::string& v) { return (o.replay = true) && toSongId(o, v); }},
        {"--repeat", "N", "with --play: play the run N times back to back in one process (1 to 10000)",
         [](HostOptions& o, const std::string& v) {
             char* end = nullptr;
             long n = std::strtol(v.c_str(), &end, 10);
             if (v.empty() || *end != '\0' || n < 1 || n > 10000) return false;
             o.playRepeat = static_cast<int>(n);
             return true;
         }},
        {"--autoplay", "", "let the built-in player steer every landing (also: the script's autoplay on|off)",
         [](HostOptions& o, const std::string&) { return o.autoplay = true; }},
        {"--screenshot", "FILE", "save the first frame as PNG and quit",
         [](HostOptions& o, const std::string& v) { return nonEmpty(o.screenshotFile, v); }},
        {"--fullscreen", "", "start fullscreen on the desktop's resolution (F11 or Alt+Enter toggles it)",
         [](HostOptions& o, const std::string&) { return o.fullscreen = true; }},
        {"--window", "WxH", "start in a window of W x H screen units (default: the window as it was left)",
         [](HostOptions& o, const std::string& v) { return WindowState::parseSize(v, o.windowWidth, o.windowHeight); }},
        {"--music-volume", "N", "music volume, 0 to 100 (default 100)",
         [](HostOptions& o, const std::string& v) { return toVolume(o.musicVolume, v); }},
        {"--effects-volume", "N", "sound effects volume, 0 to 100 (default 100)",
         [](HostOptions& o, const std::string& v) { return toVolume(o.effectsVolume, v); }},
        {"--audio-offset", "MS",
         "how much later than played the music is heard, -1000 to 1000 ms (default: the calibrated value)", toOffset},
        {"--calibrate", "", "tap sixteen clicks to measure and store the audio offset, then exit",
         [](HostOptions& o, const std::string&) { return o.calibrate = true; }},
    };
    return table;
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") arg = "--help";
        std::string value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : flags()) {
            if (f.name == arg) flag = &f;
        }
        if (!flag) {
            error = "unknown argument \"" + std::string(argv[i]) + "\"";
            return Result::Error;
        }
        if (!flag->apply) return flag->name == "--version" ? Result::Version : Result::Help;
        if (flag->argument.empty()) {
            if (inlineValue) {
                error = flag->name + " takes no value";
                return Result::Error;
            }
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                error = flag->name + " needs " + flag->argument;
                return Result::Error;
            }
            value = argv[++i];
        }
        if (!flag->apply(options, value)) {
            error = "bad " + flag->argument + " for " + flag->name + ": \"" + value + "\"";
            return Result::Error;
        }
    }
    return Result::Run;
}

std::string CommandLine::usage() {
    std::string text =
        "korvane: the Korvane rhythm game on the desktop.\n\n"
        "Usage: korvane [options]\n";
    for (const Flag& f : flags()) {
        std::string left = "  " + f.name + (f.argument.empty() ? "" : " " + f.argument);
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "\n" + std::string(24, ' ');
        text += left + f.help + "\n";
    }
    text +=
        "\nControls: hold and drag (mouse or finger) to steer the ball; Escape pauses a run or closes the\n"
        "topmost panel; Space or Enter resumes from the pause panel; F11 or Alt+Enter toggles fullscreen.\n";
    text +=
        "\nSettings of the outside services are read from the configuration file and KORVANE_<KEY>\n"
        "environment variables (docs/configuration.md).\n";
    return text;
}

}  // namespace host
