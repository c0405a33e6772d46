#include "engine/platform/GLViewImpl.h"

#include <SDL.h>
#include <SDL_image.h>
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/WindowManagerProbe.h"
#include "engine/render/GLContext.h"

namespace engine {

namespace {
constexpr int KEY_BACK = 6;
constexpr int KEY_MENU = 18;
constexpr int KEY_ENTER = 10;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
}  // namespace

namespace {
GLViewImpl::Failure g_lastFailure = GLViewImpl::Failure::NONE;

// Every module loaded while the view lives (the GL driver's above all) stays loaded until the process ends:
// unloading them at exit buys nothing; the driver's own allocations would then be reported by the leak
// checker against no module at all, so they could not be told from ours; and a module with thread-local
// storage that goes away leaves a stale entry the leak checker's thread walk trips over at exit.
// A page has no loadable modules.
void pinLoadedModules() {
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && *name) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

GLViewImpl::Failure GLViewImpl::lastFailure() {
    return g_lastFailure;
}

std::unique_ptr<GLViewImpl> GLViewImpl::create(const Options& options) {
    g_lastFailure = Failure::OTHER;
    if (options.headless) {
        // Explicit, so an inherited DISPLAY or a sound server never decides where a headless run goes.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::unique_ptr<GLViewImpl> view(new GLViewImpl());
    view->m_widestAspect = options.widestAspect;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("GLViewImpl: SDL video cannot start: %s", SDL_GetError());
        if (!options.headless) g_lastFailure = Failure::NO_DISPLAY;
        return nullptr;
    }
    view->m_videoInitialised = true;
    // Without a display SDL falls back to a driver that draws nowhere: a window nobody can see is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    view->m_platformEvents = driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
    if (!options.headless && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        log("GLViewImpl: no display (SDL chose the \"%s\" video driver)", driver);
        g_lastFailure = Failure::NO_DISPLAY;
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Hidden until its first picture is ready (swapBuffers shows it), so the window never opens black.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Made fullscreen from the start, rather than switched after, so the window never depends on a window
    // manager to grow to the desktop's size. Without a manager it is a plain window over the whole screen.
    const bool bare = !options.headless && !WindowManagerProbe::isPresent(driver);
    if (options.fullscreen && !bare) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = options.width, height = options.height;
    if (options.fitScreen && !options.headless) view->fitToScreen(width, height);
    // A touch screen's fingers come as finger events; the mouse events SDL makes up from them would be
    // a second, duplicate touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    view->m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!view->m_window) {
        log("GLViewImpl: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    view->m_context = SDL_GL_CreateContext(view->m_window);
    if (!view->m_context) {
        log("GLViewImpl: cannot create a GL ES 2 context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(view->m_window, static_cast<SDL_GLContext>(view->m_context));
    // Files dropped on the window: the player's own music comes in that way too.
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    pinLoadedModules();
    // Headless runs pace their own frames; a window follows the display when it can.
    SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    GLContext::setCurrent(true);
    if (!options.iconPng.empty()) view->setIcon(options.iconPng);
    // The size a fullscreen start returns to when the player leaves fullscreen.
    view->m_windowedWidth = width;
    view->m_windowedHeight = height;
    view->m_fullscreen = options.fullscreen && !bare;
    if (options.fullscreen && bare) view->coverScreen(true);
    view->refreshFrameSize();
    g_lastFailure = Failure::NONE;
    return view;
}

GLViewImpl::~GLViewImpl() {
    end();
    // Modules the driver loaded after the context was made are pinned too before SDL lets them go.
    pinLoadedModules();
    if (m_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GLViewImpl::end() {
    if (m_context) {
        GLContext::setCurrent(false);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void GLViewImpl::refreshFrameSize() {
    if (!m_window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) return;
    // A window wider than the widest frame (a fullscreen desktop, a window dragged wide) shows the frame
    // in its middle, with black bars beside it.
    m_drawableSize = Size(static_cast<float>(w), static_cast<float>(h));
    float portrait = m_widestAspect > 0 ? std::min(m_drawableSize.width, m_drawableSize.height * m_widestAspect)
                                        : m_drawableSize.width;
    m_outerOffset = Vec2((m_drawableSize.width - portrait) / 2, 0);
    setFrameSize(portrait, m_drawableSize.height);
}

Vec2 GLViewImpl::windowToDesign(int x, int y) const {
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (m_window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        if (ww > 0 && wh > 0) {
            Size drawable = surfaceFrameSize();
            fx *= drawable.width / static_cast<float>(ww);
            fy *= drawable.height / static_cast<float>(wh);
        }
    }
    return frameToDesign(Vec2(fx - m_outerOffset.x, fy - m_outerOffset.y));
}

void GLViewImpl::setIcon(const std::string& png) {
    SDL_RWops* bytes = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* icon = bytes ? IMG_LoadPNG_RW(bytes) : nullptr;
    if (bytes) SDL_RWclose(bytes);
    if (!icon) {
        log("GLViewImpl: the window icon is not a PNG picture; the window keeps the default icon");
        return;
    }
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
}

void GLViewImpl::fitToScreen(int& width, int& height) const {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (width <= usable.w && height <= usable.h) return;
    // The same shape, as large as the screen holds: a portrait window stays a portrait.
    const double scale = std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
    const int fitW = std::max(1, static_cast<int>(width * scale)), fitH = std::max(1, static_cast<int>(height * scale));
    log("GLViewImpl: a %dx%d window is larger than the screen (%dx%d); opening %dx%d", width, height, usable.w,
        usable.h, fitW, fitH);
    width = fitW;
    height = fitH;
}

void GLViewImpl::coverScreen(bool cover) {
    if (cover) {
        SDL_Rect screen{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
        if (SDL_GetDisplayBounds(display, &screen) != 0) return;
        SDL_GetWindowPosition(m_window, &m_windowedX, &m_windowedY);
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, screen.x, screen.y);
        SDL_SetWindowSize(m_window, screen.w, screen.h);
    } else {
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
        SDL_SetWindowPosition(m_window, m_windowedX, m_windowedY);
        SDL_SetWindowBordered(m_window, SDL_TRUE);
    }
    m_coveringScreen = cover;
    m_fullscreen = cover;
}

bool GLViewImpl::setFullscreen(bool fullscreen) {
    if (!m_window || fullscreen == m_fullscreen) return fullscreen == m_fullscreen;
    // On a bare X server nobody answers SDL's fullscreen request: SDL would believe the window as large as
    // the screen while it stays as it was (a zoomed, cut picture). There the window covers the screen itself.
    if (m_coveringScreen || (fullscreen && !WindowManagerProbe::isPresent(SDL_GetCurrentVideoDriver()))) {
        coverScreen(fullscreen);
        refreshFrameSize();
        return true;
    }
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("GLViewImpl: cannot %s fullscreen: %s", fullscreen ? "enter" : "leave", SDL_GetError());
        return false;
    }
    m_fullscreen = fullscreen;
    refreshFrameSize();
    return true;
}

void GLViewImpl::getWindowedSize(int& width, int& height) const {
    // A fullscreen window reports the desktop's size; the size it returns to is the one seen last.
    width = m_windowedWidth;
    height = m_windowedHeight;
}

GLViewImpl::Finger* GLViewImpl::fingerFor(long long sdlId, bool create) {
    for (Finger& f : m_fingers) {
        if (f.sdlId == sdlId) return &f;
    }
    if (!create) return nullptr;
    int id = 1;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.touchId == id; })) ++id;
    m_fingers.push_back({sdlId, id, Vec2()});
    return &m_fingers.back();
}

Vec2 GLViewImpl::fingerToDesign(float x, float y) const {
    int ww = 0, wh = 0;
    if (m_window) SDL_GetWindowSize(m_window, &ww, &wh);
    // Finger positions are fractions of the window.
    return windowToDesign(static_cast<int>(x * static_cast<float>(ww)), static_cast<int>(y * static_cast<float>(wh)));
}

void GLViewImpl::setForeground(bool foreground) {
    if (foreground == m_foreground) return;  // focus and minimise events come in pairs
    m_foreground = foreground;
    notifyForeground(foreground);
}

bool GLViewImpl::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !m_mouseDown) {
                m_mouseDown = true;
                m_lastTouch = windowToDesign(e.button.x, e.button.y);
                handleTouchBegin(0, m_lastTouch);
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_mouseDown) {
                m_lastTouch = windowToDesign(e.motion.x, e.motion.y);
                handleTouchMove(0, m_lastTouch);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                m_mouseDown = false;
                m_lastTouch = windowToDesign(e.button.x, e.button.y);
                handleTouchEnd(0, m_lastTouch);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // The browser's wheel and trackpad come through here too, as the same SDL event.
            float x = e.wheel.preciseX, y = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            handleScroll(windowToDesign(e.wheel.mouseX, e.wheel.mouseY), x, y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Finger* finger = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (!finger) break;  // a finger that went down before the window saw it
            finger->last = fingerToDesign(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                handleTouchBegin(finger->touchId, finger->last);
            } else if (e.type == SDL_FINGERMOTION) {
                handleTouchMove(finger->touchId, finger->last);
            } else {
                handleTouchEnd(finger->touchId, finger->last);
                m_fingers.erase(m_fingers.begin() + (finger - m_fingers.data()));
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            bool pressed = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
            if (pressed && (k == SDLK_F11 || altEnter)) {
                toggleFullscreen();
                break;
            }
            if (k == SDLK_AC_BACK) handleKey(KEY_BACK, pressed);
            if (k == SDLK_ESCAPE) handleKey(KEY_ESCAPE, pressed);
            if (k == SDLK_SPACE) handleKey(KEY_SPACE, pressed);
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) handleKey(KEY_ENTER, pressed);
            if (k == SDLK_MENU || k == SDLK_F1 || k == SDLK_APPLICATION) handleKey(KEY_MENU, pressed);
            break;
        }
        case SDL_DROPFILE:
            if (e.drop.file) {
                std::string path = e.drop.file;
                SDL_free(e.drop.file);
                notifyFileDropped(path);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    if (!m_fullscreen && m_window) SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
                    refreshFrameSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (m_mouseDown) {
                        // The button-up will go to another window: end the touch here.
                        m_mouseDown = false;
                        handleTouchCancel(0, m_lastTouch);
                    }
                    for (const Finger& finger : m_fingers) handleTouchCancel(finger.touchId, finger.last);
                    m_fingers.clear();
                    setForeground(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    requestRedraw();
                    setForeground(true);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    requestRedraw();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

bool GLViewImpl::pollEvents() {
    SDL_Event e;
    bool keepRunning = true;
    while (SDL_PollEvent(&e)) {
        if (!handleEvent(e)) keepRunning = false;
    }
    return keepRunning;
}

void GLViewImpl::waitEvents(double seconds) {
    if (!m_platformEvents) {
        GLView::waitEvents(seconds);
        return;
    }
    // SDL's own wait sleeps on the display's connection; an event pushed from another thread ends it.
    int ms = -1;
    if (seconds >= 0) ms = seconds * 1000 >= 1e9 ? 1000000000 : static_cast<int>(std::ceil(seconds * 1000));
    SDL_WaitEventTimeout(nullptr, ms);
}

void GLViewImpl::wakeUp() {
    if (!m_platformEvents) {
        GLView::wakeUp();
        return;
    }
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

int GLViewImpl::surfaceBufferAge() const {
#ifdef __EMSCRIPTEN__
    return 0;  // the page's canvas is cleared once the browser has shown it
#else
    // The offscreen driver draws into a pixel buffer, which a swap leaves as it is.
    if (!m_platformEvents) return 1;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return 0;  // not EGL (GLX): nothing known
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_EXT_buffer_age")) return 0;
    constexpr EGLint kBufferAge = 0x313D;  // EGL_BUFFER_AGE_EXT
    EGLint age = 0;
    if (!eglQuerySurface(display, surface, kBufferAge, &age)) return 0;
    return age;
#endif
}

void GLViewImpl::swapBuffers() {
    if (!m_window || !m_context) return;
    // Shown only now, after its first picture was drawn: SDL waits until the window is on the screen, and
    // the swap right after puts the picture in it.
    if (!m_shown) {
        m_shown = true;
        SDL_ShowWindow(m_window);
    }
    SDL_GL_SwapWindow(m_window);
}

}  // namespace engine
