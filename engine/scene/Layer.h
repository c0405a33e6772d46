// A full-screen grouping node; screens derive from it.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    /// An empty layer the size of the design area (autoreleased).
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
