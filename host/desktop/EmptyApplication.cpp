/*
 * Starts a bare scene at 60 frames per second in a 720 by 1280 design; the director must already
 * hold a view, since the resolution is set on it before the scene runs.
 */
#include "host/desktop/EmptyApplication.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"

namespace host {

bool EmptyApplication::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->getOpenGLView()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::SHOW_ALL);
    director->runWithScene(engine::Scene::create());
    engine::log("korvane: this build has no game application yet; showing an empty scene");
    return true;
}

}  // namespace host
