// Vibration on the desktop: the window jiggles for a moment, or one log line when there is no window to
// move (headless runs). Driven by the Director's scheduler, so it never blocks a frame.
#pragma once

struct SDL_Window;

namespace host {

class WindowShaker {
public:
    /// `window` may be null (headless); it must outlive this object.
    explicit WindowShaker(SDL_Window* window) : m_window(window) {}
    ~WindowShaker();
    WindowShaker(const WindowShaker&) = delete;
    WindowShaker& operator=(const WindowShaker&) = delete;

    /// Shakes by about `strength` / 2 pixels (2 to 12) for `seconds`; a new shake replaces a running one.
    void shake(int strength, float seconds);
    /// Puts the window back where it was.
    void stop();
    bool isShaking() const { return m_active; }

private:
    void step(float dt);

    SDL_Window* m_window;
    int m_homeX = 0, m_homeY = 0;
    int m_amplitude = 0;
    float m_remaining = 0;
    int m_phase = 0;
    bool m_active = false;
};

}  // namespace host
