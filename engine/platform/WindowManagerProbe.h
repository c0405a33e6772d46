// Asks the desktop whether a window manager runs on it, one that puts a window in fullscreen when asked
// (the freedesktop.org convention: the root window names a live manager's check window). Only X11 can be
// without one; on other platforms the answer is yes.
#pragma once

namespace engine {

class WindowManagerProbe {
public:
    /// For SDL's video driver `driver` ("x11", "wayland", ...); asks the X server of $DISPLAY each time,
    /// since a manager may start or stop while the game runs. Main thread only.
    static bool isPresent(const char* driver);
};

}  // namespace engine
