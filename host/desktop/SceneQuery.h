// Finds nodes of the running scene by path ("mHomeLayer/mCrosshair": child names from the scene down) and
// prints the scene tree, for scripts and tests.
#pragma once

#include <string>

#include "engine/base/Math.h"

namespace engine {
class Node;
}

namespace host {

class SceneQuery {
public:
    /// The node at `path` under `root` (the running scene when null), or nullptr.
    static engine::Node* find(const std::string& path, engine::Node* root = nullptr);
    /// The centre of the node's content rectangle in world (design) space.
    static engine::Vec2 worldCentre(const engine::Node* node);
    /// One line per node, indented by depth: type, name, tag, world centre, size, visibility.
    static std::string dumpTree(engine::Node* root = nullptr);
};

}  // namespace host
