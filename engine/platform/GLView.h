// The view the Director draws into: frame size in pixels, the design resolution and the show-all
// mapping between them, and the platform's event pump. HeadlessView is the window-less one.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/RenderSurface.h"

namespace engine {

enum class ResolutionPolicy { SHOW_ALL, EXACT_FIT, NO_BORDER, FIXED_WIDTH, FIXED_HEIGHT };

class GLView : public RenderSurface {
public:
    virtual ~GLView() = default;

    /// Handles pending platform events (input, window); false once the platform asked to quit.
    virtual bool pollEvents() { return true; }
    /// Sleeps until an event is pending, wakeUp() is called or `seconds` pass (negative: no limit),
    /// without handling anything. A view without platform events waits for wakeUp() or the time only.
    virtual void waitEvents(double seconds);
    /// Ends a waitEvents early. Any thread.
    virtual void wakeUp();
    /// The picture on the screen must be drawn whole again (the window was uncovered or resized).
    void requestRedraw() { m_redrawRequested = true; }
    /// Answers whether a redraw was asked for since the last call.
    bool takeRedrawRequest() {
        const bool asked = m_redrawRequested;
        m_redrawRequested = false;
        return asked;
    }
    virtual void swapBuffers() {}
    virtual bool isOpenGLReady() const { return false; }
    virtual void end() {}
    /// Switches between a window and fullscreen where the platform has both (F11); false when it cannot.
    virtual bool toggleFullscreen() { return false; }

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    /// The design-space size that is visible on the frame.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// The viewport of the design area inside the frame, in pixels (origin bottom-left).
    Rect getViewportRect() const { return m_viewport; }
    /// A frame point (pixels, origin top-left, y down) in design space.
    Vec2 frameToDesign(const Vec2& framePoint) const;

    Size surfaceFrameSize() const override { return m_frameSize; }
    Size surfaceDesignSize() const override { return m_designSize; }
    Rect surfaceViewport() const override { return m_viewport; }

    // Input from the platform, in design coordinates, handed to the Director's event dispatcher.
    void handleTouchBegin(int id, const Vec2& designPoint);
    void handleTouchMove(int id, const Vec2& designPoint);
    void handleTouchEnd(int id, const Vec2& designPoint);
    void handleTouchCancel(int id, const Vec2& designPoint);
    /// Engine key codes: back = 6, menu = 18.
    void handleKey(int keyCode, bool pressed);
    /// A mouse wheel or trackpad scroll with the pointer at `designPoint`, in notches (y > 0: up).
    void handleScroll(const Vec2& designPoint, float scrollX, float scrollY);

    /// Called with false when the app goes to the background (focus lost, minimised), true when it returns.
    void setForegroundHandler(std::function<void(bool foreground)> handler) {
        m_foregroundHandler = std::move(handler);
    }
    void notifyForeground(bool foreground) {
        if (m_foregroundHandler) m_foregroundHandler(foreground);
    }
    /// Called with the path of each file dropped on the window (main thread, while events are read).
    void setFileDropHandler(std::function<void(const std::string& path)> handler) {
        m_fileDropHandler = std::move(handler);
    }
    void notifyFileDropped(const std::string& path) {
        if (m_fileDropHandler) m_fileDropHandler(path);
    }

protected:
    void updateDesignResolution();

    Size m_frameSize{720, 1280};
    Size m_designSize{720, 1280};
    ResolutionPolicy m_policy = ResolutionPolicy::SHOW_ALL;
    float m_scaleX = 1, m_scaleY = 1;
    Rect m_viewport{0, 0, 720, 1280};
    std::function<void(bool)> m_foregroundHandler;
    std::function<void(const std::string&)> m_fileDropHandler;
    bool m_redrawRequested = true;

private:
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

class HeadlessView : public GLView {};

}  // namespace engine
