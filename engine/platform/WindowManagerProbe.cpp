#include "engine/platform/WindowManagerProbe.h"

#include <cstring>

#if defined(KORVANE_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine {

namespace {

#if defined(KORVANE_HAVE_X11)
// The window that _NET_SUPPORTING_WM_CHECK of `window` names, or None.
Window checkWindowOf(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data) {
        named = *reinterpret_cast<Window*>(data);
    }
    if (data) XFree(data);
    return named;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}
#endif

}  // namespace

bool WindowManagerProbe::isPresent(const char* driver) {
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
#if defined(KORVANE_HAVE_X11)
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;  // SDL reached the server; if this cannot, let SDL decide as before
    // A manager that died leaves its check window's id behind: the id must name a window that names
    // itself. Asking a gone window is an X error, which must not end the game.
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window child = checkWindowOf(display, DefaultRootWindow(display), check);
    const bool present = child != None && checkWindowOf(display, child, check) == child;
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return present;
#else
    return true;
#endif
}

}  // namespace engine
