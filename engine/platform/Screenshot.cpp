/*
 * Grabs a frame by handing the renderer a capture callback and then drawing the scene at once; the
 * callback must run inside that draw, since it fills a local image, which otherwise stays empty
 * and makes saving fail.
 */
#include "engine/platform/Screenshot.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

Image Screenshot::captureScreen() {
    Director* director = Director::getInstance();
    Image frame;
    director->getRenderer()->captureNextFrame([&frame](const Image& image) { frame = image; });
    director->drawScene();
    return frame;
}

bool Screenshot::saveScreen(const std::string& path) {
    Image frame = captureScreen();
    if (frame.empty()) {
        log("Screenshot: nothing was drawn (no GL renderer); \"%s\" not written", path.c_str());
        return false;
    }
    return frame.saveToPNG(path, false);
}

}  // namespace engine
