/*
 * Maps the window's frame to design coordinates, lets the frame loop sleep until woken, and
 * forwards input to the Director's EventDispatcher. A new frame size, design size or policy goes
 * through updateDesignResolution(), whose scales and viewport the visible area and frameToDesign()
 * build on. The input handlers pass points on unconverted, so they must already be in design
 * coordinates.
 */
#include "engine/platform/GLView.h"

#include <algorithm>
#include <chrono>

#include "engine/events/EventDispatcher.h"
#include "engine/platform/Director.h"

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

// m_woken remembers a wakeUp() that came before the wait, which then returns at once, and it
// screens out spurious wakeups. Clearing it afterwards makes several early wakes count as one.
void GLView::waitEvents(double seconds) {
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    if (seconds < 0) {
        m_wake.wait(lock, [this] { return m_woken; });
    } else {
        m_wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_woken; });
    }
    m_woken = false;
}

void GLView::wakeUp() {
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_woken = true;
    }
    // Notified after the lock is dropped, so the woken thread does not run straight into a held
    // mutex.
    m_wake.notify_one();
}

void GLView::updateDesignResolution() {
    if (m_designSize.width <= 0 || m_designSize.height <= 0) return;
    m_redrawRequested = true;
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    // For a 1280x720 frame and a 640x480 design, sx is 2 and sy 1.5. SHOW_ALL takes 1.5, giving a
    // 960x720 viewport at x 160; NO_BORDER takes 2, giving 1280x960 at y -120. FIXED_WIDTH keeps 2
    // and makes the design height 360; FIXED_HEIGHT keeps 1.5 and makes the width about 853.
    // EXACT_FIT stretches by both.
    switch (m_policy) {
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            m_designSize.height = m_frameSize.height / sx;
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            m_designSize.width = m_frameSize.width / sy;
            break;
        case ResolutionPolicy::EXACT_FIT:
            break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    float w = m_designSize.width * sx, h = m_designSize.height * sy;
    m_viewport = Rect((m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    // Only NO_BORDER cuts off part of the design: in that example 640x360 stays visible, with its
    // origin at (0, 60).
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

// Frame y runs down and design y runs up, hence the flip. With SHOW_ALL as above, (640, 0) becomes
// (320, 480), the middle of the top edge; a point in the left bar gets a negative x.
Vec2 GLView::frameToDesign(const Vec2& p) const {
    float x = (p.x - m_viewport.origin.x) / m_scaleX;
    float yUp = m_frameSize.height - p.y;
    float y = (yUp - m_viewport.origin.y) / m_scaleY;
    return Vec2(x, y);
}

namespace {
// Input that arrives before the Director exists (or after it is gone) has nobody to go to.
EventDispatcher* dispatcher() {
    // peekInstance() does not create a Director, so late input cannot bring one back after
    // teardown.
    Director* director = Director::peekInstance();
    return director ? director->getEventDispatcher() : nullptr;
}

void forwardTouch(EventTouch::EventCode code, int id, const Vec2& designPoint) {
    if (EventDispatcher* d = dispatcher()) d->handleTouch(code, id, designPoint);
}
}  // namespace

void GLView::handleTouchBegin(int id, const Vec2& p) {
    forwardTouch(EventTouch::EventCode::BEGAN, id, p);
}
void GLView::handleTouchMove(int id, const Vec2& p) {
    forwardTouch(EventTouch::EventCode::MOVED, id, p);
}
void GLView::handleTouchEnd(int id, const Vec2& p) {
    forwardTouch(EventTouch::EventCode::ENDED, id, p);
}
void GLView::handleTouchCancel(int id, const Vec2& p) {
    forwardTouch(EventTouch::EventCode::CANCELLED, id, p);
}

void GLView::handleKey(int keyCode, bool pressed) {
    // The number is cast without a check, so callers must pass KeyCode values.
    if (EventDispatcher* d = dispatcher()) d->handleKey(static_cast<EventKeyboard::KeyCode>(keyCode), pressed);
}

void GLView::handleScroll(const Vec2& designPoint, float scrollX, float scrollY) {
    if (EventDispatcher* d = dispatcher()) d->handleScroll(designPoint, scrollX, scrollY);
}

}  // namespace engine
