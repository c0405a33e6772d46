// One bone of an armature: a node placed by the animation that shows one of its display pictures centred
// on its origin. Its opacity is the keyframed one, multiplied by the armature's when drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature;

class Bone : public Node {
public:
    /// An autoreleased bone showing `displays` (null entries draw nothing).
    static Bone* create(const std::string& name, std::vector<RefPtr<SpriteFrame>> displays, bool additive);

    /// -1 (or any index without a picture) hides the bone's picture; child bones stay visible.
    void changeDisplayWithIndex(int index);
    int getDisplayIndex() const { return m_displayIndex; }
    SpriteFrame* getDisplayFrame() const;
    size_t getDisplayCount() const { return m_displays.size(); }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    /// The armature this bone belongs to (cleared when the armature goes away).
    Armature* getArmature() const { return m_armature; }
    void setArmature(Armature* armature) { m_armature = armature; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    Bone() = default;
    std::vector<RefPtr<SpriteFrame>> m_displays;
    int m_displayIndex = 0;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    Armature* m_armature = nullptr;
};

}  // namespace engine
