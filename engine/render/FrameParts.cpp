/*
 * Turns damaged design-space rectangles into disjoint pixel rectangles and keeps a matching
 * design-space box for each. A frame starts with set or setWhole, may add older frames' parts with
 * addRecent, and ends with remember, which stores its own parts without the added ones. Whenever
 * the pixel list changes the design boxes are rebuilt, so one index serves both.
 */
#include "engine/render/FrameParts.h"

#include <cmath>

namespace engine {

void FrameParts::set(const std::vector<Rect>& damage, const Mapping& mapping, int frameWidth, int frameHeight) {
    m_mapping = mapping;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    m_pixels.clear();
    m_design.clear();
    const float sx = mapping.designWidth > 0 ? static_cast<float>(mapping.width) / mapping.designWidth : 1;
    const float sy = mapping.designHeight > 0 ? static_cast<float>(mapping.height) / mapping.designHeight : 1;
    const PixelRect frame{0, 0, frameWidth, frameHeight};
    for (const Rect& d : damage) {
        const float ox = static_cast<float>(mapping.x), oy = static_cast<float>(mapping.y);
        PixelRect p;
        // At scale 2 and offset 10, damage from 3.2 to 5.1 covers pixels 16.4 to 20.2; rounding
        // out gives 16 to 21 and the extra pixel 15 to 22, so x is 15 and width 7.
        p.x = static_cast<int>(std::floor(ox + d.getMinX() * sx)) - 1;
        p.y = static_cast<int>(std::floor(oy + d.getMinY() * sy)) - 1;
        p.width = static_cast<int>(std::ceil(ox + d.getMaxX() * sx)) + 1 - p.x;
        p.height = static_cast<int>(std::ceil(oy + d.getMaxY() * sy)) + 1 - p.y;
        p = p.intersection(frame);
        if (p.empty()) continue;
        m_pixels.push_back(p);
    }
    separate();
    m_own = m_pixels.size();
}

void FrameParts::separate() {
    // A pixel in two parts would take the frame's blending twice: parts that share one become one.
    for (bool joined = true; joined;) {
        // A joined box can reach a part that was already passed over, so the passes repeat until
        // one joins nothing.
        joined = false;
        for (size_t i = 0; i < m_pixels.size(); ++i)
            for (size_t j = i + 1; j < m_pixels.size(); ++j) {
                if (m_pixels[i].intersection(m_pixels[j]).empty()) continue;
                m_pixels[i] = m_pixels[i].united(m_pixels[j]);
                m_pixels[j] = m_pixels.back();
                m_pixels.pop_back();
                joined = true;
                // The last part now sits at j and has not been compared with i yet.
                --j;
            }
    }
    m_design.clear();
    for (const PixelRect& p : m_pixels) addDesign(p);
}

void FrameParts::setWhole(int frameWidth, int frameHeight) {
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    m_pixels.assign(1, PixelRect{0, 0, frameWidth, frameHeight});
    m_design.clear();
    addDesign(m_pixels[0]);
    m_own = 1;
    m_ownParts.clear();
}

// Inverse of the mapping in set. At scale 2 and offset 10, pixels 15 to 22 become 2.5 to 6,
// widened by 0.005 on each side.
void FrameParts::addDesign(const PixelRect& p) {
    const float sx = m_mapping.width > 0 ? m_mapping.designWidth / static_cast<float>(m_mapping.width) : 1;
    const float sy = m_mapping.height > 0 ? m_mapping.designHeight / static_cast<float>(m_mapping.height) : 1;
    // A pixel is a unit square in design units of 1 / scale; the box takes its whole square and a hair more.
    const float mx = sx * 0.01f, my = sy * 0.01f;
    m_design.push_back({static_cast<float>(p.x - m_mapping.x) * sx - mx,
                        static_cast<float>(p.y - m_mapping.y) * sy - my,
                        static_cast<float>(p.x + p.width - m_mapping.x) * sx + mx,
                        static_cast<float>(p.y + p.height - m_mapping.y) * sy + my});
}

// Must follow set or setWhole and come before remember. The newest remembered frame is the last
// entry, so the walk goes backwards from the end.
bool FrameParts::addRecent(int frames) {
    if (frames < 0 || static_cast<size_t>(frames) > m_recent.size()) return false;
    // The frame's own parts stay first, for remember(); the others may join them.
    std::vector<PixelRect> own(m_pixels.begin(), m_pixels.begin() + static_cast<long>(m_own));
    for (int i = 0; i < frames; ++i)
        for (const PixelRect& p : m_recent[m_recent.size() - 1 - static_cast<size_t>(i)]) m_pixels.push_back(p);
    separate();
    m_ownParts = std::move(own);
    return true;
}

void FrameParts::remember() {
    if (m_recent.size() == kRecentFrames) m_recent.erase(m_recent.begin());
    m_recent.push_back(m_ownParts.empty() ? m_pixels : m_ownParts);
    m_ownParts.clear();
}

FrameParts::PixelRect FrameParts::bounds() const {
    if (m_pixels.empty()) return {};
    PixelRect b = m_pixels[0];
    for (const PixelRect& p : m_pixels) b = b.united(p);
    return b;
}

double FrameParts::share() const {
    double area = 0;
    for (const PixelRect& p : m_pixels) area += static_cast<double>(p.width) * p.height;
    const double frame = static_cast<double>(m_frameWidth) * m_frameHeight;
    // A surface without area counts as fully covered.
    return frame > 0 ? area / frame : 1;
}

}  // namespace engine
