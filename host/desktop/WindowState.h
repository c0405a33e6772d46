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
    /// The window to open: the configuration's window_size and fullscreen (where --window and --fullscreen
    /// land), else `remembered` for what is "" (unset).
    static WindowState choose(const WindowState& remembered, const std::string& configSize,
                              const std::string& configFullscreen);
};

}  // namespace host
