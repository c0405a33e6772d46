// The desktop process entry: stands in for the phone's start hook and runs the Director's loop.
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

int main() {
    auto* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(engine::Scene::create());
    engine::log("korvane: engine started with an empty scene");
    director->runLoop();
    engine::Director::destroyInstance();
    return 0;
}
