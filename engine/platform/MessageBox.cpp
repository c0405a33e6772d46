#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The window the game draws into, unless the video driver has nothing a person could see.
SDL_Window* visibleWindow() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return nullptr;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window ? window : SDL_GetKeyboardFocus();
}

// One log line, whatever the text holds.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

void MessageBox(const std::string& msg, const std::string& title) {
    if (SDL_Window* window = visibleWindow()) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), msg.c_str(), window) == 0) return;
        log("MessageBox: cannot show a box: %s", SDL_GetError());
    }
    log("MessageBox: %s: %s", oneLine(title).c_str(), oneLine(msg).c_str());
}

}  // namespace engine
