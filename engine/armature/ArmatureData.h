// One armature as read from its ".ExportJson" file: the bones' tree and rest pose, and its movements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/AnimationData.h"

namespace engine {

struct BoneData {
    std::string name;
    std::string parent;  // "" = the armature itself
    int z = 0;
    /// Sprite-frame names, or picture paths relative to the ".ExportJson" folder.
    std::vector<std::string> displays;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    float opacity = 255;
    bool additive = false;
};

struct ArmatureData {
    std::string name;
    /// Folder of the ".ExportJson" file (ends with '/' or is empty), for display pictures.
    std::string folder;
    /// The sprite sheets its file lists (paths from the file layer's root), loaded when a display is missing.
    std::vector<std::string> sheets;
    std::vector<BoneData> bones;
    AnimationData animation;

    const BoneData* getBone(const std::string& boneName) const {
        for (const BoneData& b : bones)
            if (b.name == boneName) return &b;
        return nullptr;
    }
};

}  // namespace engine
