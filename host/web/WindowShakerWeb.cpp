// Vibration in the browser: the page's navigator.vibrate, which phones honour and desktops ignore. The
// desktop's window shake has no window to move here; this takes its place in the web build.
#include <emscripten.h>

#include <algorithm>

#include "host/desktop/WindowShaker.h"

namespace host {

WindowShaker::~WindowShaker() {
    stop();
}

void WindowShaker::shake(int strength, float seconds) {
    m_amplitude = std::clamp(strength / 2, 2, 12);
    m_remaining = seconds;
    m_active = true;
    const int milliseconds = std::max(1, static_cast<int>(seconds * 1000.0f));
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
}

void WindowShaker::step(float) {}

void WindowShaker::stop() {
    if (m_active)
        EM_ASM({
            if (navigator.vibrate) navigator.vibrate(0);
        });
    m_active = false;
    m_remaining = 0;
}

}  // namespace host
