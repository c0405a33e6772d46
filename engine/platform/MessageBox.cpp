#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <set>
#include <thread>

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

void MessageBoxNonBlocking(const std::string& msg, const std::string& title) {
    if (!visibleWindow()) {
        log("MessageBox: %s: %s", oneLine(title).c_str(), oneLine(msg).c_str());
        return;
    }
    static std::mutex mutex;
    static std::set<std::string> showing;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!showing.insert(title).second) return;
    }
    // No parent window: the box must not wait on the main thread, which goes on drawing frames.
    std::thread([msg, title] {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), msg.c_str(), nullptr) != 0)
            log("MessageBox: %s: %s", oneLine(title).c_str(), oneLine(msg).c_str());
        std::lock_guard<std::mutex> lock(mutex);
        showing.erase(title);
    }).detach();
}

void MessageBox(const std::string& msg, const std::string& title) {
    if (SDL_Window* window = visibleWindow()) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), msg.c_str(), window) == 0) return;
        log("MessageBox: cannot show a box: %s", SDL_GetError());
    }
    log("MessageBox: %s: %s", oneLine(title).c_str(), oneLine(msg).c_str());
}

}  // namespace engine
