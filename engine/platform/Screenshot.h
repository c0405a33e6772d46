// Screenshots of the running scene: draws a frame now and hands back or saves its pixels (PNG, opaque).
// Used by the desktop host's --screenshot flag, the scripted driver and tests. Main thread only.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

class Screenshot {
public:
    /// Draws the running scene through the Director's renderer and answers the frame (rows top to
    /// bottom, the whole window including letterbox bars); empty with the null renderer.
    static Image captureScreen();
    /// As above, written to `path` as PNG with alpha forced to 255. False (and a log line) on failure.
    static bool saveScreen(const std::string& path);
};

}  // namespace engine
