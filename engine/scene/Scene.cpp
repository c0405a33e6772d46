/*
 * Sizes a new scene node from the stage's design size, so a stage or its maker must exist first.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Stage.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    return autoreleased(scene);
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Stage::get()->getWinSize());
    return true;
}

}  // namespace engine
