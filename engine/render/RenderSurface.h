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
    /// How many frames ago the buffer about to be drawn into was last drawn: 1 when it still holds the last
    /// frame presented (a surface that keeps its pixels), 0 when nothing is known of its contents.
    virtual int surfaceBufferAge() const { return 0; }

protected:
    ~RenderSurface() = default;
};

}  // namespace engine
