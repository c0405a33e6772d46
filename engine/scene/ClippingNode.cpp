/*
 * Draws a node's subtree through a mask made by a separate stencil node. The stencil is not in the
 * child list, so entering, leaving, cleanup and drawing are forwarded to it by hand. A clipped
 * visit runs in a fixed order: beginClip, the stencil, endClipMask, the children, endClip.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* n = new ClippingNode();
    n->init();
    n->setStencil(stencil);
    return autoreleased(n);
}

ClippingNode::~ClippingNode() {
    if (m_stencil) m_stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    if (stencil) stencil->retain();
    if (m_stencil) {
        if (m_stencil->isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
    m_stencil = stencil;
    // The stencil can run actions (a moving mask), so it lives the clipping node's life cycle.
    if (m_stencil && isRunning()) m_stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil) m_stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // If beginClip() returns false, the children draw unclipped and endClip() is not called.
    if (!m_stencil || !renderer || !renderer->beginClip(m_inverted, m_alphaThreshold)) {
        Node::visit(renderer, parentTransform);
        return;
    }
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    m_stencil->visit(renderer, world);
    renderer->endClipMask();
    // Node::visit() applies this node's own transform itself, so it gets parentTransform; passing
    // world would apply it twice.
    Node::visit(renderer, parentTransform);
    renderer->endClip();
}

}  // namespace engine
