// The browser's process entry: the desktop host's start-up, flags and frame hooks, with the frames driven
// by the browser's animation callback (a page must return to the browser after every frame) instead of
// the Director's blocking loop. The page (pre.js) has loaded the asset package and the saved data folder
// before main runs, and hears of the end through Module.korvaneFinished. Frames wait while the page holds
// the game (PageBridge: no audio before a user activation, a song still streaming in), and the page's
// visibility is the app's foreground.
#include <SDL_hints.h>
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/BackgroundJob.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "game/screens/HttpDownLoadingHelper.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/HostOptions.h"
#include "host/web/MusicFilesWeb.h"
#include "host/web/PageBridge.h"

namespace {

std::unique_ptr<host::DesktopHost> g_host;
host::PageBridge g_page;
host::MusicFilesWeb g_musicFiles;
bool g_firstFrame = true;
bool g_held = false;
double g_lastStepMs = 0;

// How long a fixed-step run may compute frames before it hands the browser its turn.
constexpr double kFixedStepBudgetMs = 12;
// What background jobs (an import's decoding and analysis) get of each browser frame, after the game's.
constexpr double kJobBudgetMs = 10;

void report(int code) {
    EM_ASM({ Module.korvaneFinished($0); }, code);
}

void finish() {
    int code = g_host->end();
    g_host.reset();
    report(code);
}

// A frame cap (--max-fps, max_fps) on the browser's frames: a browser frame steps the game only once the
// interval has passed, less a quarter of a 60 Hz frame so that 12 a second is every fifth display frame.
bool capWaits(const engine::Director* director) {
    const double interval = director->getMinFrameInterval() * 1000.0;
    const double now = emscripten_get_now();
    if (interval > 0 && !g_host->fixedStep() && g_lastStepMs > 0 && now - g_lastStepMs < interval - 4.0) return true;
    g_lastStepMs = now;
    return false;
}

void frame() {
    auto* director = engine::Director::getInstance();
    // Jobs go on while the game is held or capped: an import started before a hold still finishes.
    engine::BackgroundJob::runSlices(kJobBudgetMs);
    if (capWaits(director)) return;
    // The first frame always runs, so the splash is up under the page's "Tap to start".
    if (!g_firstFrame) {
        g_page.updateTexts();
        const bool held = *g_page.holdReason() != '\0';
        if (held) {
            g_held = true;
            return;
        }
        // The time spent held is no frame's dt.
        if (g_held && director->isAnimating()) director->startAnimation();
        g_held = false;
    }
    const double start = emscripten_get_now();
    bool running = director->step();
    // What one frame of the game costs the page (events, logic, drawing), for the page's frame record.
    EM_ASM({ Module.korvaneFrameDone($0); }, emscripten_get_now() - start);
    // A fixed-step run goes as fast as the game logic allows, as on the desktop, but only in slices: the
    // browser draws, fetches and sends events in between. While a song downloads in front of the player,
    // frames keep real time, so the download layer's timers measure the transfer as a player would see it.
    if (g_host->fixedStep()) {
        double until = emscripten_get_now() + kFixedStepBudgetMs;
        while (running && !HttpDownLoadingHelper::isAwaited() && emscripten_get_now() < until) {
            running = director->step();
        }
        // Those frames are not drawn; the last of the slice is, so the page shows where the run is.
        if (running && !director->isDrawEnabled()) director->drawScene();
    }
    if (!running) {
        emscripten_cancel_main_loop();
        finish();
        return;
    }
    g_page.updateWakeLock(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    if (g_firstFrame) {
        g_firstFrame = false;
        EM_ASM({ Module.korvaneFirstFrame(); });
    }
}

}  // namespace

// The page was hidden (0) or shown again (1). A hidden page gets no frames but would play on: the game
// hears it at once, as the desktop hears a window's focus, and comes back through its foreground path.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_page_visible(int visible) {
    if (!g_host) return;
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) view->notifyForeground(visible != 0);
}

int main(int argc, char** argv) {
    // The build has Asyncify for background jobs' fibers; SDL would then sleep through it in every buffer
    // swap and delay, on stacks that are not instrumented (the page's frames never need it to).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // The page's arguments come after the tree it packed, so a --assets of their own still wins.
    std::vector<const char*> args = {argv[0], "--assets", "/assets"};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    host::HostOptions options;
    int code = 0;
    if (!host::DesktopHost::parseCommandLine(static_cast<int>(args.size()), args.data(), options, code)) {
        report(code);
        return code;
    }
    options.notch = host::PageBridge::pageHasNotch();
    g_host = std::make_unique<host::DesktopHost>(options);
    if (!g_host->begin()) {
        finish();
        return 0;
    }
    g_musicFiles.registerMethods();
    // 0 frames a second: the browser's animation frames, which follow the display.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
