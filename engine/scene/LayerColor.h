// A layer filled with one colour at its opacity.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    /// A transparent layer of the design area's size (autoreleased).
    static LayerColor* create();
    /// A layer of `color` (its alpha is the opacity), the design area's size or the given one (autoreleased).
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool initWithColor(const Color4B& color, float width, float height);
    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }
    /// Additive or normal blending, as the renderer's blend functions name them.
    void setBlendAdditive(bool additive) { m_additive = additive; }
    bool isBlendAdditive() const { return m_additive; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    LayerColor() = default;

private:
    bool m_additive = false;
};

}  // namespace engine
