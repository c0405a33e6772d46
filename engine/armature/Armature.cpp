/*
 * Builds a tree of bone nodes from a shared armature description and lets an ArmatureAnimation
 * pose it. initWithName looks up the description, makes the player, then has buildBones create the
 * bones, find their pictures and hang each under its parent. m_bones holds them by name, and the
 * player reaches them through getBone. Once the node has entered the stage, its scheduled update
 * hands the frame time to the player.
 */
#include "engine/armature/Armature.h"

#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Stage.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Scheduler.h"

namespace engine {

Armature* Armature::create(const std::string& name) {
    auto* armature = new Armature();
    armature->initWithName(name);
    return autoreleased(armature);
}

Armature::~Armature() {
    // Bones are reference counted, so one held elsewhere can outlive this node and must not keep
    // pointing to it.
    for (auto& entry : m_bones) entry.second->setArmature(nullptr);
}

bool Armature::initWithName(const std::string& name) {
    Node::init();
    m_armatureName = name;
    m_data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!m_data)
        log("Armature: unknown armature \"%s\" (add its .ExportJson first); the node stays empty", name.c_str());
    // An unknown name gets the empty m_noMovements, so the player exists either way and play only
    // logs a missing movement. The player keeps a plain pointer, which m_data or this node keeps
    // valid.
    m_animation = std::make_unique<ArmatureAnimation>(this, m_data ? &m_data->animation : &m_noMovements);
    if (m_data) buildBones();
    return m_data != nullptr;
}

void Armature::buildBones() {
    std::map<std::string, const BoneData*> pending;
    for (const BoneData& data : m_data->bones) {
        std::vector<RefPtr<SpriteFrame>> displays;
        for (const std::string& name : data.displays) {
            SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            if (!frame && !name.empty() && !m_data->sheets.empty()) {
                // The sheet that served it when the file was added may be gone since: the file's own
                // sheets hold every picture it names.
                ArmatureDataManager::loadSheets(m_data->sheets);
                frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            }
            if (!frame && !name.empty()) {
                // The last resort is a picture file of that name, first in the description's
                // folder and then by the bare name, with the whole texture as the frame.
                std::string path = m_data->folder + name;
                if (!FileUtils::getInstance()->isFileExist(path)) path = name;
                if (Texture2D* texture = TextureCache::getInstance()->addImage(path))
                    frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
            }
            if (!frame)
                log("Armature: \"%s\" bone \"%s\": display \"%s\" is neither a sprite frame nor a picture",
                    m_armatureName.c_str(), data.name.c_str(), name.c_str());
            // A display that was not found still takes its slot as null: keyframes choose displays
            // by index, and leaving it out would shift those after it.
            displays.emplace_back(frame);
        }
        Bone* bone = Bone::create(data.name, std::move(displays), data.additive);
        bone->setArmature(this);
        // This is the rest pose. The player later combines keyframes with these values from the
        // description, not with the bone's current ones.
        bone->setPosition(data.x, data.y);
        bone->setScale(data.scaleX, data.scaleY);
        bone->setRotation(data.rotation);
        bone->setOpacity(static_cast<uint8_t>(data.opacity));
        m_bones[data.name] = bone;
        pending[data.name] = &data;
    }
    // Parents first, in as many passes as the tree is deep; what is left names no bone or loops.
    bool progress = true;
    // Bones are visited in name order: with hand under arm under body, the first pass attaches
    // only body, the second arm and then hand. A pass that attaches nothing ends the loop.
    while (!pending.empty() && progress) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const BoneData& data = *it->second;
            Node* parent = data.parent.empty() ? this : nullptr;
            if (!parent) {
                auto p = m_bones.find(data.parent);
                // A parent counts only once it is attached itself, so two bones naming each other
                // as parent never qualify and are left for the fallback below.
                if (p != m_bones.end() && p->second->getParent()) parent = p->second.get();
            }
            if (!parent) {
                ++it;
                continue;
            }
            parent->addChild(m_bones[data.name].get(), data.z);
            // Erasing invalidates the current iterator, so the walk goes on from the one returned;
            // data refers to the description and stays valid.
            it = pending.erase(it);
            progress = true;
        }
    }
    for (auto& [name, data] : pending) {
        log("Armature: \"%s\" bone \"%s\": parent \"%s\" is unknown or a loop; attached to the armature",
            m_armatureName.c_str(), name.c_str(), data->parent.c_str());
        // Bones below a broken parent are still pending too, so they also land directly under the
        // armature and not under the parent they name.
        addChild(m_bones[name].get(), data->z);
    }
}

Bone* Armature::getBone(const std::string& name) const {
    auto it = m_bones.find(name);
    return it == m_bones.end() ? nullptr : it->second.get();
}

void Armature::onEnter() {
    Node::onEnter();
    Scheduler* scheduler = Stage::get()->getScheduler();
    // Checked so that entering the stage again does not schedule the update a second time.
    if (!scheduler->isUpdateScheduled(this)) scheduleUpdate();
}

void Armature::update(float dt) {
    m_animation->update(dt);
}

}  // namespace engine
