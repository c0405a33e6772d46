// The window's size and fullscreen state as the player left them, kept in the data folder ("window.conf",
// "key = value" lines) so the next start reopens the same window. A missing or broken file gives the
// defaults; nothing here is the player's progress, so a failed write is only logged.
#pragma once

#include <string>

namespace host {

struct WindowState {
    int width = 360;  // screen units
    int height = 720;
    bool fullscreen = false;

    /// Reads `path`; false (and the defaults kept) when it is missing or not acceptable.
    bool load(const std::string& path);
    bool save(const std::string& path) const;
    /// The window to open: the command line's size and --fullscreen first, then the configuration's
    /// window_size and fullscreen ("" when unset), then `remembered`.
    static WindowState choose(const WindowState& remembered, int flagWidth, int flagHeight, bool flagFullscreen,
                              const std::string& configSize, const std::string& configFullscreen);
    /// "WxH" with each side 100 to 16384; false (and nothing changed) otherwise.
    static bool parseSize(const std::string& text, int& width, int& height);
};

}  // namespace host
