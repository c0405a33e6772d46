// The real program in a real window on a bare X server (Xvfb, no window manager): fullscreen covers the
// screen and gives the window back, a remembered window larger than the screen is made to fit, and the
// window is never seen black before the splash. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/TempDir.h"

namespace {

constexpr int kScreenW = 1280, kScreenH = 800;
// A window darker than this (mean of 0 to 255) shows no picture: the splash reads near 60.
constexpr double kDark = 20;

bool haveXvfb() {
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

// One Xvfb with no window manager, on a display number it picks itself; stopped when the object goes.
class BareServer {
public:
    BareServer() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(pipeFds[1], 3);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        char number[16] = {};
        ssize_t got = read(pipeFds[0], number, sizeof number - 1);
        close(pipeFds[0]);
        if (got > 0) m_display = ":" + std::string(number, number + std::strcspn(number, "\n"));
    }
    ~BareServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

struct Seen {
    int x = 0, y = 0, width = 0, height = 0;
    bool mapped = false;
    double brightness = 0;  // mean of the window's pixels, 0 to 255
    double at = 0;          // milliseconds since the program started
};

// Windows come and go while they are looked at (SDL makes and drops helpers of its own): asking about
// one that has just gone is an X error, which must not end the test.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The game's top-level window on `display` (its name is the game's), if there is one yet.
bool findGameWindow(Display* display, Seen& seen) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            found = std::string(name) == "Korvane";
            XFree(name);
        }
        if (!found) continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a)) {
            found = false;
            continue;
        }
        seen = {a.x, a.y, a.width, a.height, a.map_state == IsViewable, 0};

        if (seen.mapped) {
            if (XImage* image = XGetImage(display, children[i], 0, 0, static_cast<unsigned>(a.width),
                                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap)) {
                double sum = 0;
                for (int y = 0; y < a.height; y += 8)
                    for (int x = 0; x < a.width; x += 8) {
                        unsigned long p = XGetPixel(image, x, y);
                        sum += static_cast<double>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
                    }
                seen.brightness = sum / ((a.height + 7) / 8) / ((a.width + 7) / 8);
                XDestroyImage(image);
            }
        }
    }
    if (children) XFree(children);
    return found;
}

// Runs the program in a window on `server` with `script` and watches its window until it exits.
struct Watched {
    int code = -1;
    std::vector<Seen> seen;  // every change of the window's place, size or mapping, in order
    std::string err;
};

Watched runWatched(const BareServer& server, const TempDir& dir, const std::string& script,
                   const char* flag = nullptr) {
    dir.write("run.script", script + "quit\n");
    Watched out;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", server.display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL's X11 driver starts the desktop bus, whose library keeps what it allocated: not ours to report
        // (the game's own leaks are checked in the headless runs).
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        const std::string data = dir / "data", err = dir / "err.txt";
        freopen(err.c_str(), "w", stderr);
        freopen("/dev/null", "w", stdout);
        // In real time: a fixed-step run draws only for its screenshots.
        const std::string scriptPath = dir / "run.script";
        execl(KORVANE_BINARY_DIR "/korvane", "korvane", "--data-dir", data.c_str(), "--script", scriptPath.c_str(),
              flag, static_cast<char*>(nullptr));
        _exit(127);
    }
    Display* display = XOpenDisplay(server.display().c_str());
    XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    const auto start = std::chrono::steady_clock::now();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        Seen now;
        if (display && findGameWindow(display, now)) {
            now.at = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const Seen* last = out.seen.empty() ? nullptr : &out.seen.back();
            if (!last || last->x != now.x || last->y != now.y || last->width != now.width ||
                last->height != now.height || last->mapped != now.mapped ||
                (last->brightness < kDark) != (now.brightness < kDark))
                out.seen.push_back(now);
        }
        if (std::chrono::steady_clock::now() > until) kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    if (display) XCloseDisplay(display);
    XSetErrorHandler(previous);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.err = TempDir::read(dir / "err.txt");
    return out;
}

class BareXServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<BareServer>();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
    }
    std::unique_ptr<BareServer> server;
};

/// The places and sizes the window was seen at while shown, each change once.
/// The places among `settled` that the window was seen at while shown, each change once. A move and a
/// resize are two requests, so a glimpse of one done and not the other is skipped.
std::vector<std::string> shownPlaces(const Watched& run, const std::vector<std::string>& settled) {
    std::vector<std::string> changes;
    for (const Seen& s : run.seen) {
        if (!s.mapped) continue;
        const std::string place = std::to_string(s.x) + "," + std::to_string(s.y) + " " + std::to_string(s.width) +
                                  "x" + std::to_string(s.height);
        if (std::find(settled.begin(), settled.end(), place) == settled.end()) continue;
        if (changes.empty() || changes.back() != place) changes.push_back(place);
    }
    return changes;
}

TEST_F(BareXServer, FullscreenCoversTheScreenAndGivesTheWindowBackAndTheWindowedSizeIsKept) {
    const std::string screen = "0,0 1280x800", window = "460,40 360x720";  // the window centred on the screen
    {
        TempDir dir;
        Watched run = runWatched(*server, dir, "wait 1.5\nkey f11\nwait 1.5\nkey f11\nwait 1.5\n");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(shownPlaces(run, {window, screen}), (std::vector<std::string>{window, screen, window})) << run.err;
        EXPECT_NE(TempDir::read(dir / "data/window.conf").find("size = 360x720\nfullscreen = 0\n"), std::string::npos)
            << TempDir::read(dir / "data/window.conf");
    }
    {
        TempDir dir;
        Watched run = runWatched(*server, dir, "wait 1.5\nkey f11\nwait 1.5\n", "--fullscreen");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(shownPlaces(run, {window, screen}), (std::vector<std::string>{screen, window})) << run.err;
    }
}

TEST_F(BareXServer, ARememberedWindowTallerThanTheScreenOpensToFitIt) {
    TempDir dir;
    dir.write("data/window.conf", "size = 1080x1920\nfullscreen = 0\n");
    Watched run = runWatched(*server, dir, "wait 1.5\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_FALSE(run.seen.empty());
    const Seen& opened = run.seen.back();
    EXPECT_EQ(opened.width, 450);  // the same 9:16 shape, as tall as the screen
    EXPECT_EQ(opened.height, kScreenH);
    EXPECT_NE(run.err.find("larger than the screen"), std::string::npos) << run.err;
}

TEST_F(BareXServer, TheWindowIsFirstSeenShowingTheSplash) {
    TempDir dir;
    Watched run = runWatched(*server, dir, "wait 1\n");
    ASSERT_EQ(run.code, 0) << run.err;
    const Seen *shown = nullptr, *picture = nullptr;
    for (const Seen& s : run.seen) {
        if (s.mapped && !shown) shown = &s;
        if (s.mapped && s.brightness >= kDark && !picture) picture = &s;
    }
    ASSERT_NE(shown, nullptr) << run.err;
    ASSERT_NE(picture, nullptr) << run.err;
    // The window goes on the screen just before its first picture is swapped in: a glimpse of black may be
    // caught between the two, never the splash's first update (its preloading takes about half a second; the
    // margin is wide so a busy machine's slow frame is not mistaken for it).
    EXPECT_LT(picture->at - shown->at, 350) << "the window was black for " << picture->at - shown->at << " ms";
}

}  // namespace
