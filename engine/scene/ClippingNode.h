// Shows its children only where its stencil node draws (or only where it does not, when inverted).
// With an alpha threshold below 1, stencil pixels whose picture alpha is at or below it do not count,
// so a picture's transparent parts clip too. Clipping nodes nest (up to the renderer's stencil levels).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    /// Autoreleased; without a stencil the children draw unclipped.
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    /// The stencil is retained and placed in this node's space; it is never drawn visibly.
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    /// 1 (the default) means the stencil's whole geometry counts.
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;

private:
    Node* m_stencil = nullptr;
    float m_alphaThreshold = 1;
    bool m_inverted = false;
};

}  // namespace engine
