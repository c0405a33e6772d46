// The parts of the screen that a frame drawn in part redraws: the damage in pixels (rounded out), in
// design space to tell which pieces of a batch reach a part, and what the last frames redrew, for a
// buffer that missed them. Arithmetic only, no GL call. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/BatchQueue.h"

namespace engine {

class FrameParts {
public:
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        PixelRect intersection(const PixelRect& o) const {
            const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
            const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
            return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        PixelRect united(const PixelRect& o) const {
            const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
            const int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
            return {x0, y0, x1 - x0, y1 - y0};
        }
        bool empty() const { return width <= 0 || height <= 0; }
    };
    /// How design space lies on the surface: the viewport in pixels and the design size it shows.
    struct Mapping {
        int x = 0, y = 0, width = 0, height = 0;
        float designWidth = 0, designHeight = 0;
    };

    /// This frame's parts: `damage` (design space) through `mapping`, each rounded out and one pixel wider (a
    /// quad's pixels are those whose centres it covers; filtering never reaches past them), inside the
    /// frameWidth x frameHeight surface.
    void set(const std::vector<Rect>& damage, const Mapping& mapping, int frameWidth, int frameHeight);
    /// This frame draws the whole surface.
    void setWhole(int frameWidth, int frameHeight);
    /// Adds what the last `frames` frames redrew (a buffer that last showed the frame before them).
    /// False when they are not known.
    bool addRecent(int frames);
    /// Keeps this frame's own parts for addRecent of the frames that follow.
    void remember();

    const std::vector<PixelRect>& pixels() const { return m_pixels; }
    /// Part i in design space: a piece whose box meets it may touch the part's pixels.
    const BatchQueue::Bounds& designBounds(size_t i) const { return m_design[i]; }
    /// The box around every part.
    PixelRect bounds() const;
    /// The share of the surface the parts cover (overlaps counted once per part).
    double share() const;

private:
    void addDesign(const PixelRect& p);
    /// Joins parts that share a pixel, so that none is drawn twice.
    void separate();

    static constexpr size_t kRecentFrames = 3;
    Mapping m_mapping;
    int m_frameWidth = 0, m_frameHeight = 0;
    std::vector<PixelRect> m_pixels;
    size_t m_own = 0;                   // parts of this frame's own damage, before addRecent
    std::vector<PixelRect> m_ownParts;  // those, once addRecent joined others to them
    std::vector<BatchQueue::Bounds> m_design;
    std::vector<std::vector<PixelRect>> m_recent;  // oldest first
};

}  // namespace engine
