/*
 * Sizes a node to the stage's window and ignores its anchor point, so its position is that of its
 * bottom-left corner.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Stage.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    return autoreleased(layer);
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Stage::get()->getWinSize());
    return true;
}

}  // namespace engine
