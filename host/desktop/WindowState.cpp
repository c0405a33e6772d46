/*
 * Carries the window's size and fullscreen flag from one run to the next in a small text file.
 * load() parses the lines that save() writes, and choose() then lays the configuration's values
 * over the remembered ones. Both file methods work on a separate copy first, a local object or a
 * ".tmp" file, and put it in place only once it is complete.
 */
#include "host/desktop/WindowState.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "host/desktop/DesktopConfigKeys.h"
#include "host/desktop/HostFile.h"

namespace host {

namespace {
// Text of blanks alone returns early, since npos is no valid start for substr. " 360x720\r" gives
// start 1, last 7 and so 7 characters.
std::string trim(const std::string& text) {
    size_t a = text.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return text.substr(a, text.find_last_not_of(" \t\r") - a + 1);
}
}  // namespace

WindowState WindowState::choose(const WindowState& remembered, const std::string& configSize,
                                const std::string& configFullscreen) {
    WindowState window = remembered;
    DesktopConfigKeys::WINDOW_SIZE.toSize(configSize, window.width, window.height);
    // Any non-empty value but "1" means windowed, so "0" overrides a remembered fullscreen.
    if (!configFullscreen.empty()) window.fullscreen = configFullscreen == "1";
    return window;
}

bool WindowState::load(const std::string& path) {
    std::string contents, error;
    HostFile::Result result = HostFile::read(path, contents, error);
    if (result != HostFile::Result::Read) {
        if (result == HostFile::Result::Refused) engine::log("korvane: using the default window: %s", error.c_str());
        return false;
    }
    std::istringstream in(contents);
    WindowState read;
    std::string line;
    bool sized = false;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        // Passes over blank lines and the "#" line save() writes, which has no "=".
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (key == "size") {
            // With several size lines the last one decides, even if it is the one that fails.
            sized = DesktopConfigKeys::WINDOW_SIZE.toSize(value, read.width, read.height);
        } else if (key == "fullscreen") {
            read.fullscreen = value == "1";
        }
    }
    if (!sized) {
        engine::log("korvane: \"%s\" holds no window size; using the default window", path.c_str());
        return false;
    }
    *this = read;
    return true;
}

bool WindowState::save(const std::string& path) const {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "# The window as it was left; written by the game when it ends.\n"
            << "size = " << width << "x" << height << "\n"
            << "fullscreen = " << (fullscreen ? 1 : 0) << "\n";
        // Flushing first brings out buffered write errors; a failed open ends up here too.
        if (!out.flush()) {
            engine::log("korvane: cannot write \"%s\"; the window size is not remembered", temporary.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The inner scope has closed the stream by now, so the complete file is what gets renamed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        engine::log("korvane: cannot replace \"%s\"; the window size is not remembered", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace host
