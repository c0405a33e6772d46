// A node that shows a nine-slice frame of a given size, and optionally a nine-slice overlay above its
// children; both are centred on the node's origin.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Scale9Sprite;
}

class xomNodeFrame : public engine::Node {
public:
    /// `overlayImage` may be null.
    static xomNodeFrame* create(const engine::Size& size, const std::string& frameImage, const char* overlayImage);

    using engine::Node::addChild;
    void addChild(engine::Node* child) override { engine::Node::addChild(child); }
    void addChild(engine::Node* child, int localZOrder) override { engine::Node::addChild(child, localZOrder); }
    void addChild(engine::Node* child, int localZOrder, int tag) override {
        engine::Node::addChild(child, localZOrder, tag);
    }

    engine::Scale9Sprite* getFrame() const { return m_frame; }
    engine::Scale9Sprite* getOverlay() const { return m_overlay; }

protected:
    xomNodeFrame() = default;

private:
    engine::Scale9Sprite* m_frame = nullptr;
    engine::Scale9Sprite* m_overlay = nullptr;
};
