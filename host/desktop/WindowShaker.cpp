/*
 * Moves the window around a stored home position from a scheduled callback. shake sets the
 * strength and time and schedules step once; step counts the time down and shifts the window, and
 * stop unschedules it and restores the home position.
 */
#include "host/desktop/WindowShaker.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/services/Scheduler.h"

namespace host {

namespace {
constexpr const char* kKey = "host.shake";
}

WindowShaker::~WindowShaker() {
    stop();
}

void WindowShaker::shake(int strength, float seconds) {
    if (!m_window) {
        engine::log("host: vibrate (strength %d, %.2f s)", strength, seconds);
        return;
    }
    // Home is read only when idle: during a shake the window sits at an offset, which would
    // otherwise become its resting place.
    if (!isShaking()) SDL_GetWindowPosition(m_window, &m_homeX, &m_homeY);
    m_amplitude = std::clamp(strength / 2, 2, 12);
    m_remaining = seconds;
    m_phase = 0;
    m_active = true;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kKey, this)) {
        scheduler->schedule([this](float dt) { step(dt); }, this, 0, false, kKey);
    }
}

void WindowShaker::step(float dt) {
    m_remaining -= dt;
    if (m_remaining <= 0) {
        stop();
        return;
    }
    static const int offsets[][2] = {{1, 0}, {-1, 1}, {0, -1}, {-1, 0}, {1, 1}, {0, 1}};
    const int* o = offsets[m_phase++ % 6];
    SDL_SetWindowPosition(m_window, m_homeX + o[0] * m_amplitude, m_homeY + o[1] * m_amplitude);
}

void WindowShaker::stop() {
    // Without a Director there is nothing to unschedule, but the window is still put back.
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getScheduler()->unschedule(kKey, this);
    }
    if (m_window && m_active) SDL_SetWindowPosition(m_window, m_homeX, m_homeY);
    m_active = false;
    m_remaining = 0;
}

}  // namespace host
