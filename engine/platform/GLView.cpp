#include "engine/platform/GLView.h"

#include <algorithm>

namespace engine {

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    m_designSize = Size(width, height);
    m_policy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (m_designSize.width <= 0 || m_designSize.height <= 0) return;
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    switch (m_policy) {
        case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
        case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            m_designSize.height = m_frameSize.height / sx;
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            m_designSize.width = m_frameSize.width / sy;
            break;
        case ResolutionPolicy::EXACT_FIT: break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    float w = m_designSize.width * sx, h = m_designSize.height * sy;
    m_viewport = Rect((m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    if (m_policy == ResolutionPolicy::NO_BORDER) {
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return m_designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (m_policy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        return Vec2((m_designSize.width - v.width) / 2, (m_designSize.height - v.height) / 2);
    }
    return Vec2();
}

Vec2 GLView::frameToDesign(const Vec2& p) const {
    float x = (p.x - m_viewport.origin.x) / m_scaleX;
    float yUp = m_frameSize.height - p.y;
    float y = (yUp - m_viewport.origin.y) / m_scaleY;
    return Vec2(x, y);
}

// The event dispatcher takes these over; until then input is dropped.
void GLView::handleTouchBegin(int, const Vec2&) {}
void GLView::handleTouchMove(int, const Vec2&) {}
void GLView::handleTouchEnd(int, const Vec2&) {}
void GLView::handleTouchCancel(int, const Vec2&) {}
void GLView::handleKey(int, bool) {}

}  // namespace engine
