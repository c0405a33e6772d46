// The root of a screen: a node the size of the visible design area that the Director runs.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    /// An empty scene (autoreleased).
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
