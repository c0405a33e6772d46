/*
 * Turns the argument list into HostOptions by way of one table, which parse() searches for each
 * argument and usage() prints. A row either stores its value through an apply function, or names a
 * configuration key that checks the value, or has neither and asks for the help or version text.
 * Values for configuration keys are only collected in options.settings, not applied here. parse()
 * stops at the first bad argument, and options then still holds what the earlier ones set, so a
 * caller that gets Error should not use it.
 */
#include "host/desktop/CommandLine.h"

#include <cerrno>
#include <cstdlib>

#include "game/platform/ConfigKeys.h"
#include "host/desktop/DesktopConfigKeys.h"

namespace host {

namespace {

// An empty value, as in "--data-dir=", is refused and the field keeps what it had. A repeated flag
// overwrites the earlier value.
bool nonEmpty(std::string& field, const std::string& value) {
    if (value.empty()) return false;
    field = value;
    return true;
}

// A leading minus is refused before the conversion because strtoull accepts one and wraps the
// number around: with 64 bits, "-18446744073709551615" would come out as seed 1.
bool toSeed(HostOptions& options, const std::string& value) {
    if (value.empty() || value[0] == '-') return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise look like a bad seed.
    errno = 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    // The test on end refuses trailing text such as "12x", and the limit keeps the cast to 32 bits
    // exact: 4294967295 passes, 4294967296 does not.
    if (errno != 0 || *end != '\0' || n > 0xFFFFFFFFull) return false;
    options.seed = static_cast<uint32_t>(n);
    // Kept apart from the number because 0 is a valid seed and could not also mean "none given".
    options.haveSeed = true;
    return true;
}

// Accepts plain positive numbers only. Text without digits leaves end at its first character, so
// "abc" fails the same test as "12abc".
bool toSongId(HostOptions& options, const std::string& value) {
    if (value.empty() || value[0] == '-' || value[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // Where long has 64 bits, the upper limit is what keeps the cast to int from changing the
    // value.
    if (errno != 0 || *end != '\0' || n <= 0 || n > 0x7FFFFFFF) return false;
    options.playSong = static_cast<int>(n);
    return true;
}

}  // namespace

// Built at the first call and kept for the life of the program, so pointers to its rows stay
// valid. The order of the rows is the order of the help text. The switches' functions return the
// true they have just assigned, which parse() reads as "accepted".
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
             // errno need not be checked here: an overflowing number comes back as the largest or
             // smallest long, which the range test refuses.
             char* end = nullptr;
             long n = std::strtol(v.c_str(), &end, 10);
             if (v.empty() || *end != '\0' || n < 1 || n > 10000) return false;
             o.playRepeat = static_cast<int>(n);
             return true;
         }},
        {"--import", "FILE...",
         "import song files (MP3, Ogg, Opus, FLAC, WAV) into My music; print one JSON line per file and exit "
         "(0 when every file imported)",
         [](HostOptions& o, const std::string& v) {
             // Stores the one value that belongs to the flag; parse() adds the files that follow.
             // There a leading '-' ends the list, so a file with such a name has to be written as
             // "./-a.mp3" or given its own --import.
             if (v.empty()) return false;
             o.importFiles.push_back(v);
             return true;
         }},
        {"--autoplay", "", "let the built-in player steer every landing (also: the script's autoplay on|off)",
         [](HostOptions& o, const std::string&) { return o.autoplay = true; }},
        {"--autoplay-noise", "MS",
         "the autoplay reacts like a person, MS milliseconds late give or take as much, drawn afresh for every "
         "pillar from --seed (0 to 500; default 0: perfect)",
         [](HostOptions& o, const std::string& v) {
             char* end = nullptr;
             long n = std::strtol(v.c_str(), &end, 10);
             // The empty string needs its own test, since strtol reads it as 0 and 0 is within
             // this range.
             if (v.empty() || *end != '\0' || n < 0 || n > 500) return false;
             o.autoplayNoiseMs = static_cast<int>(n);
             return true;
         }},
        {"--screenshot", "FILE", "save the first frame as PNG and quit",
         [](HostOptions& o, const std::string& v) { return nonEmpty(o.screenshotFile, v); }},
        {"--fullscreen", "", "start fullscreen on the desktop's resolution (F11 or Alt+Enter toggles it)", nullptr,
         &DesktopConfigKeys::FULLSCREEN},
        {"--window", "WxH", "start in a window of W x H screen units (default: the window as it was left)", nullptr,
         &DesktopConfigKeys::WINDOW_SIZE},
        {"--music-volume", "N", "music volume for this run, 0 to 100 (default: the player's setting)", nullptr,
         &ConfigKeys::MUSIC_VOLUME},
        {"--effects-volume", "N", "sound effects volume for this run, 0 to 100 (default: the player's setting)",
         nullptr, &ConfigKeys::EFFECTS_VOLUME},
        {"--audio-offset", "MS",
         "how much later than played the music is heard, -1000 to 1000 ms, for this run (default: the player's "
         "setting)",
         nullptr, &ConfigKeys::AUDIO_OFFSET_MS},
        {"--max-fps", "N", "at most N frames a second, 10 to 1000 (default: the configuration's max_fps, else no cap)",
         nullptr, &DesktopConfigKeys::MAX_FPS},
        {"--calibrate", "", "tap sixteen clicks to measure and store the audio offset, then exit",
         [](HostOptions& o, const std::string&) { return o.calibrate = true; }},
    };
    return table;
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    // --help and --version answer only once every other argument passed: "--version x" is a slip, not a request.
    Result asked = Result::Run;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Rewritten before the lookup, so the table needs no row for the short form.
        if (arg == "-h") arg = "--help";
        std::string value;
        bool inlineValue = false;
        // "--seed=7" is split into "--seed" and "7"; "--seed 7" gets its value further down from
        // the next argument. Only the first '=' splits, so "--data-dir=a=b" names the folder
        // "a=b".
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
            // Quotes argv[i] rather than arg, which may have lost its "=value" part by now.
            error = "unknown argument \"" + engine::ConfigKey::printable(argv[i]) + "\"";
            return Result::Error;
        }
        if (!flag->apply && !flag->key) {
            if (inlineValue) {
                error = flag->name + " takes no value";
                return Result::Error;
            }
            // The first request wins: "--version --help" answers with the version.
            if (asked == Result::Run) asked = flag->name == "--version" ? Result::Version : Result::Help;
            continue;
        }
        if (flag->argument.empty()) {
            if (inlineValue) {
                error = flag->name + " takes no value";
                return Result::Error;
            }
        } else if (!inlineValue) {
            // The next argument is taken even when it starts with '-', which a negative number
            // such as "--audio-offset -20" needs.
            if (i + 1 >= argc) {
                error = flag->name + " needs " + flag->argument;
                return Result::Error;
            }
            value = argv[++i];
        }
        // Both branches continue on success, so falling out of them means that the value was
        // refused.
        if (flag->key) {
            // A flag always names a value: the empty one, "not set here", is the configuration's to give.
            std::string checked = flag->argument.empty() ? "1" : value;
            if (!checked.empty() && flag->key->accept(checked)) {
                // A repeated flag adds another entry instead of replacing the first; the list
                // keeps the order of the command line.
                options.settings.push_back({flag->key, checked, flag->name});
                continue;
            }
        } else if (flag->apply(options, value)) {
            // --import takes every file that follows, up to the next flag.
            while (flag->name == "--import" && i + 1 < argc && argv[i + 1][0] != '-')
                options.importFiles.push_back(argv[++i]);
            continue;
        }
        // "--seed=x" ends here with: bad N for --seed: "x".
        error = "bad " + flag->argument + " for " + flag->name + ": \"" + engine::ConfigKey::printable(value) + "\"";
        return Result::Error;
    }
    // Nobody can tap a window that is not shown, and the fixed step plays the clicks faster than anyone taps:
    // without a script to do the tapping the calibration would wait for ever.
    if (asked == Result::Run && options.calibrate && options.scriptFile.empty() &&
        (options.headless || options.fixedStep)) {
        // Checked after the loop because --script may come after --calibrate. With both modes on,
        // the message names --headless.
        error = std::string("--calibrate needs someone to tap along in a window, in real time: not with ") +
                (options.headless ? "--headless" : "--fixed-step") + " unless a --script taps";
        return Result::Error;
    }
    return asked;
}

std::string CommandLine::usage() {
    std::string text =
        "korvane: the Korvane rhythm game on the desktop.\n\n"
        "Usage: korvane [options]\n";
    for (const Flag& f : flags()) {
        // The help column starts at character 24. "  --screenshot-dir DIR" has 22 characters and
        // is padded with two spaces; a left part of 24 or more would put its help on the next
        // line.
        std::string left = "  " + f.name + (f.argument.empty() ? "" : " " + f.argument);
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "\n" + std::string(24, ' ');
        text += left + f.help + "\n";
    }
    text +=
        "\nControls: hold and drag (mouse or finger) to steer the ball; Escape pauses a run or closes the\n"
        "topmost panel; Space or Enter resumes from the pause panel; F11 or Alt+Enter toggles fullscreen;\n"
        "the mouse wheel or a trackpad scrolls the list under the pointer.\n";
    text +=
        "\nSettings of the outside services are read from the configuration file and KORVANE_<KEY>\n"
        "environment variables (docs/configuration.md).\n";
    return text;
}

}  // namespace host
