// A skeletal animation node made from an armature description: bones as child nodes (nested as the bones
// are), posed by its ArmatureAnimation, which advances in this node's update, so pausing the node pauses it.
//
// The armature's origin is the bones' origin; its content size is zero. Its opacity and colour tint every
// bone (other children keep the usual no-cascade rule). create() returns an autoreleased node. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/armature/AnimationData.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/Bone.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

struct ArmatureData;

class Armature : public Node {
public:
    /// The armature of that name from the data manager (add its file first); an empty armature with no
    /// bones and no movements (one log line) when the name is unknown.
    static Armature* create(const std::string& name);
    ~Armature() override;

    /// The player of this armature's movements; valid while the armature lives.
    ArmatureAnimation* getAnimation() const { return m_animation.get(); }
    Bone* getBone(const std::string& name) const;
    /// Bones by name (retained by the armature).
    const std::map<std::string, RefPtr<Bone>>& getBoneDic() const { return m_bones; }
    const std::string& getArmatureName() const { return m_armatureName; }
    /// The description the armature was made from (nullptr for an unknown name).
    const ArmatureData* getArmatureData() const { return m_data.get(); }

    void onEnter() override;
    void update(float dt) override;

private:
    Armature() = default;
    bool initWithName(const std::string& name);
    void buildBones();

    std::string m_armatureName;
    std::shared_ptr<const ArmatureData> m_data;
    AnimationData m_noMovements;
    std::unique_ptr<ArmatureAnimation> m_animation;
    std::map<std::string, RefPtr<Bone>> m_bones;
};

}  // namespace engine
