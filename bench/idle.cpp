// A screen where nothing moves, through the real loop: a window (headless: SDL's offscreen driver and the
// software rasteriser), the GL renderer, the Director drawing only what changed, and a still scene of a
// background, a few pictures and labels. Runs it in real time for SECONDS and prints the process's CPU
// time (every thread, the rasteriser's included) and the frames the Director ran and drew:
// "idle screen=still seconds=... cpu_percent_of_a_core=... frames=... drawn_frames=...".
// Usage: bench_idle [SECONDS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Scheduler.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

engine::Texture2D* picture(int w, int h, uint8_t alpha) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<uint8_t>(i * 7 / 4);
        px[i + 1] = static_cast<uint8_t>(i / 4 % 251);
        px[i + 2] = 160;
        px[i + 3] = alpha;
    }
    return engine::Texture2D::createWithRGBA(px.data(), w, h);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    engine::GLViewImpl::Options options;
    options.headless = true;
    auto view = engine::GLViewImpl::create(options);
    if (!view) return 1;
    view->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::SHOW_ALL);
    engine::GLRenderer renderer(view.get());
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(view.get());
    director->setRenderer(&renderer);
    director->setDrawOnlyChanges(true);
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* background = engine::Sprite::createWithTexture(picture(720, 1280, 255));
    background->setAnchorPoint(engine::Vec2::ZERO);
    scene->addChild(background);
    for (int i = 0; i < 6; ++i) {
        engine::Sprite* row = engine::Sprite::createWithTexture(picture(680, 160, 200));
        row->setPosition(360, 200 + 180 * static_cast<float>(i));
        scene->addChild(row);
        engine::Label* title = engine::Label::createWithSystemFont("A still row", "Arial", 40);
        title->setPosition(300, 200 + 180 * static_cast<float>(i));
        scene->addChild(title);
    }
    director->runWithScene(scene);

    double cpu0 = 0;
    unsigned long long frames0 = 0, drawn0 = 0;
    std::thread clock([&] {
        // A second to settle (the first frames are drawn), then the measured time; the loop ends by a task.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        engine::Scheduler::performFunctionInMainThread([&] {
            cpu0 = cpuSeconds();
            frames0 = director->getTotalFrames();
            drawn0 = director->getDrawnFrames();
        });
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        engine::Scheduler::performFunctionInMainThread([director] { director->end(); });
    });
    const auto start = std::chrono::steady_clock::now();
    director->runLoop();
    clock.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 1;
    std::printf("idle screen=still seconds=%.1f cpu_percent_of_a_core=%.2f frames=%llu drawn_frames=%llu\n", wall,
                100 * (cpuSeconds() - cpu0) / wall, director->getTotalFrames() - frames0,
                director->getDrawnFrames() - drawn0);
    engine::Director::destroyInstance();
    return 0;
}
