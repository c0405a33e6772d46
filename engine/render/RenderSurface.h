// What the renderer needs to know of the window it draws into: its pixel size, the design size and the
// letterboxed viewport inside it. The platform's view implements it.
#pragma once

#include "engine/base/Math.h"

namespace engine {

class RenderSurface {
public:
    virtual Size surfaceFrameSize() const = 0;
    virtual Size surfaceDesignSize() const = 0;
    virtual Rect surfaceViewport() const = 0;

protected:
    ~RenderSurface() = default;
};

}  // namespace engine
