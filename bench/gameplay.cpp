// Frame time and draw calls of a gameplay frame mid-song: the real program's host runs `--play SONG
// --autoplay` headless on the fixed step (GL on the software rasteriser); the song is played without
// drawing up to the middle, then FRAMES frames are drawn and timed. Prints one line:
// "gameplay song=S frames=N size=720x1280 frame_ms=... logic_ms=... max_draw_calls=... max_texture_binds=...
// overdraw=..." (overdraw: pixels blended per frame over the frame's pixels).
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "host/desktop/DesktopHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int song = argc > 1 ? std::atoi(argv[1]) : 20004;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    const int midFrame = argc > 3 ? std::atoi(argv[3]) : 60 * 40;  // 40 s in: the splash and a good part of the song
    if (song <= 0 || frames <= 0 || midFrame <= 0) {
        std::fprintf(stderr, "usage: bench_gameplay [SONG_ID] [FRAMES] [MID_FRAME]\n");
        return 2;
    }
    host::HostOptions options;
    options.headless = true;
    options.fixedStep = true;
    options.playSong = song;
    options.autoplay = true;
    options.haveSeed = true;
    options.seed = 1;
    options.windowWidth = 720;  // the design size, one unit a pixel
    options.windowHeight = 1280;
    options.dataDir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/korvane-bench-gameplay/";
    if (const char* assets = std::getenv("KORVANE_BENCH_ASSETS")) options.assetDir = assets;

    host::DesktopHost host(options);
    int frame = 0;
    double logicMs = 0, drawnMs = 0;
    unsigned drawCalls = 0, textureBinds = 0;
    double blended = 0;
    Clock::time_point last = Clock::now();
    host.setFrameObserver([&] {
        auto* director = engine::Director::getInstance();
        glFinish();  // the frame is over when the rasteriser is
        const double ms = msSince(last);
        ++frame;
        // The same number of undrawn frames just before the middle, for the logic's share.
        if (frame > midFrame - frames && frame <= midFrame) logicMs += ms;
        if (frame == midFrame) director->setDrawEnabled(true);
        if (frame > midFrame + 1 && frame <= midFrame + 1 + frames) {
            drawnMs += ms;
            const engine::Renderer* renderer = director->getRenderer();
            drawCalls = std::max(drawCalls, renderer->getDrawCalls());
            textureBinds = std::max(textureBinds, renderer->getTextureBinds());
            blended += renderer->getBlendedFragments();
        }
        if (frame == midFrame + 1 + frames) director->end();
        last = Clock::now();
    });
    host.run();
    if (frame < midFrame + 1 + frames) {
        std::fprintf(stderr, "bench_gameplay: the run ended after %d frames, before the measured ones\n", frame);
        return 1;
    }
    // Overdraw: pixels blended per frame over the frame's pixels.
    std::printf(
        "gameplay song=%d frames=%d size=720x1280 frame_ms=%.3f logic_ms=%.3f max_draw_calls=%u max_texture_binds=%u "
        "overdraw=%.2f\n",
        song, frames, drawnMs / frames, logicMs / frames, drawCalls, textureBinds, blended / frames / (720.0 * 1280.0));
    return 0;
}
