// The desktop process entry: stands in for the phone's start hook and runs the Director's loop.
// --headless runs on SDL's offscreen driver; --screenshot FILE saves the first frame as PNG and exits.
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

int main(int argc, char** argv) {
    bool headless = false;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        }
    }

    auto* director = engine::Director::getInstance();
    engine::GLViewImpl::Options options;
    options.headless = headless;
    std::unique_ptr<engine::GLViewImpl> view = engine::GLViewImpl::create(options);
    std::unique_ptr<engine::GLRenderer> renderer;
    if (view) {
        view->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::SHOW_ALL);
        renderer = std::make_unique<engine::GLRenderer>(view.get());
        director->setOpenGLView(view.get());
        director->setRenderer(renderer.get());
    } else {
        engine::log("korvane: no GL view; running without pictures");
    }
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(engine::Scene::create());
    engine::log("korvane: engine started with an empty scene");

    int status = 0;
    if (!screenshot.empty()) {
        director->mainLoop();
        status = engine::Screenshot::saveScreen(screenshot) ? 0 : 1;
    } else {
        director->runLoop();
    }
    // GL objects go while their context still exists.
    engine::Director::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    renderer.reset();
    view.reset();
    return status;
}
