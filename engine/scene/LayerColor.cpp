/*
 * Fills the content box with one solid rectangle. The fill is kept as the node's own colour and
 * opacity, so fades, tints and values cascading from parents apply to it, and a new size shows at
 * the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

namespace engine {

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Stage::get()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    return autoreleased(layer);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Goes first, because it sets the stage's size, which the requested size must then replace.
    Layer::init();
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    Size s = getContentSize();
    Color3B c = getDisplayedColor();
    renderer->drawSolidRect(transform, Rect(0, 0, s.width, s.height), Color4B(c, getDisplayedOpacity()), m_additive);
}

}  // namespace engine
