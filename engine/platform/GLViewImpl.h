// The SDL2 window and GL ES 2 context the Director draws into, with the mouse and touch-screen fingers as
// touches, the back and menu keys, fullscreen on F11 or Alt+Enter, and focus changes as background/foreground. Headless
// mode runs the same code on SDL's offscreen video driver (EGL over the software rasteriser, no X server). Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GLView.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class GLViewImpl : public GLView {
public:
    struct Options {
        std::string title = "Korvane";
        int width = 360;  // window size in screen units
        int height = 720;
        bool resizable = true;
        /// Selects SDL's offscreen video and dummy audio drivers (set explicitly, before SDL starts).
        bool headless = false;
        /// Starts fullscreen on the desktop's resolution (the design area letterboxed in it).
        bool fullscreen = false;
        /// Shrinks a window larger than the screen to the largest of the same shape that fits (a size
        /// remembered from another screen).
        bool fitScreen = false;
        /// The widest frame shown (width / height); a wider window shows the frame in its middle with black
        /// bars beside it (a portrait game in a fullscreen desktop). 0: the frame is the whole window.
        float widestAspect = 0;
        /// PNG bytes of the window icon; none when empty or not a picture (logged).
        std::string iconPng;
    };

    /// Opens the window and makes its context current; nullptr (and a log line) when SDL or GL fail.
    /// A window that is not headless needs a display: where SDL finds none (or picks its offscreen or dummy
    /// driver), creation fails with Failure::NO_DISPLAY.
    static std::unique_ptr<GLViewImpl> create(const Options& options);
    enum class Failure { NONE, NO_DISPLAY, OTHER };
    /// Why the last create() failed (NONE after a success).
    static Failure lastFailure();
    ~GLViewImpl() override;

    bool pollEvents() override;
    /// Blocks in the platform's own wait where there is a display; headless runs have no events to wait for.
    void waitEvents(double seconds) override;
    void wakeUp() override;
    void swapBuffers() override;
    bool isOpenGLReady() const override { return m_context != nullptr; }
    /// Destroys the context and the window; the view answers false to isOpenGLReady() afterwards.
    void end() override;

    /// Applies one SDL event (pollEvents calls this for each); false for a quit request.
    bool handleEvent(const SDL_Event& event);
    /// A point in window units (origin top-left) in design space, taking high-DPI drawables into account.
    Vec2 windowToDesign(int x, int y) const;
    /// Re-reads the drawable size (after a resize) and updates the frame size and viewport.
    void refreshFrameSize();
    SDL_Window* getWindow() const { return m_window; }
    /// Fullscreen on the desktop's resolution, or back to the window it left; false when the platform refuses.
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const { return m_fullscreen; }
    bool toggleFullscreen() override { return setFullscreen(!m_fullscreen); }
    /// The window's size in screen units while it is not fullscreen (what a later start reopens).
    void getWindowedSize(int& width, int& height) const;
    bool isInForeground() const { return m_foreground; }

    // The renderer draws into the whole drawable; the frame may be only its middle (Options::widestAspect).
    Size surfaceFrameSize() const override { return m_drawableSize.width > 0 ? m_drawableSize : m_frameSize; }
    int surfaceBufferAge() const override;
    Rect surfaceViewport() const override {
        Rect r = getViewportRect();
        r.origin = r.origin + m_outerOffset;
        return r;
    }

private:
    struct Finger {
        long long sdlId;
        int touchId;
        Vec2 last;
    };

    GLViewImpl() = default;
    void setForeground(bool foreground);
    /// Touch-screen fingers are touches 1, 2, ...; the mouse stays touch 0.
    /// The finger's entry, made with the lowest free touch id when `create`; null for an unknown finger.
    Finger* fingerFor(long long sdlId, bool create);
    Vec2 fingerToDesign(float x, float y) const;
    void setIcon(const std::string& png);
    void fitToScreen(int& width, int& height) const;
    /// Fullscreen without a window manager: the window itself, borderless, over the whole screen (and back).
    void coverScreen(bool cover);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    bool m_videoInitialised = false;
    bool m_platformEvents = false;  // the video driver delivers input and window events
    bool m_mouseDown = false;
    Vec2 m_lastTouch;
    bool m_foreground = true;
    bool m_fullscreen = false;
    bool m_shown = false;  // the window is hidden until its first picture is swapped in
    float m_widestAspect = 0;
    Size m_drawableSize;
    Vec2 m_outerOffset;  // where the portrait frame starts inside the drawable, in pixels
    int m_windowedWidth = 0, m_windowedHeight = 0;
    int m_windowedX = 0, m_windowedY = 0;
    bool m_coveringScreen = false;  // fullscreen made by coverScreen()
    std::vector<Finger> m_fingers;
};

}  // namespace engine
