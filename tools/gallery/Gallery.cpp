/*
 * Plays scene builders off screen and packs the captured frames into one PNG strip. The
 * constructor ties the view and renderer to the Director and puts it on a manual clock, so shoot()
 * is meant to be called only once isReady() is true. For each moment shoot() calls render(), which
 * builds a scene, steps the main loop to the wanted time and captures the screen. shoot() then
 * averages the cropped pixels down into that moment's cell. All moments run through the same
 * Director, one after another.
 */
#include "Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60;
constexpr int kGap = 4;         // dark pixels between frames
// render() multiplies this by the shrink factor, so the band is 40 pixels high again after
// shrinking.
constexpr float kCaption = 40;  // caption band height in output pixels
}  // namespace

std::vector<Moment> atMoments(const std::function<void(Scene*)>& build, const std::vector<float>& seconds) {
    std::vector<Moment> moments;
    for (float s : seconds) {
        char caption[32];
        // Two significant digits: 0.25 reads "0.25 s", but 1.25 reads "1.2 s", so close times can
        // share a caption.
        std::snprintf(caption, sizeof caption, "%.2g s", static_cast<double>(s));
        moments.push_back({caption, s, build});
    }
    return moments;
}

Gallery::Gallery(std::string outDir) : m_outDir(std::move(outDir)) {
    GLViewImpl::Options options;
    options.width = static_cast<int>(WIDTH);
    options.height = static_cast<int>(HEIGHT);
    options.headless = true;
    options.resizable = false;
    m_view = GLViewImpl::create(options);
    // Either early return leaves m_ready false and the Director untouched.
    if (!m_view) return;
    m_view->setDesignResolutionSize(WIDTH, HEIGHT, ResolutionPolicy::SHOW_ALL);
    m_renderer = std::make_unique<GLRenderer>(m_view.get());
    if (!m_renderer->isReady()) return;
    Director* director = Director::getInstance();
    // The Director gets raw pointers; ownership stays with m_view and m_renderer.
    director->setOpenGLView(m_view.get());
    director->setRenderer(m_renderer.get());
    director->setManualClock(true);
    director->setDrawEnabled(false);
    director->setAnimationInterval(kStep);
    m_ready = true;
}

Gallery::~Gallery() {
    // The Director goes first because it was given both pointers, and the pool is emptied while
    // the renderer still exists. The renderer was built on the view, so it is reset before it.
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
    m_renderer.reset();
    m_view.reset();
}

Image Gallery::render(const Moment& moment, const std::string& caption, const Rect& crop, int shrink) {
    // Reseeding for every moment gives draws from the shared generator the same sequence each
    // time, so frames at different times show the same run.
    Random::shared().seed(20240611);
    Scene* scene = Scene::create();
    moment.build(scene);
    // The caption band sits inside the crop so it is saved with the frame.
    const float band = kCaption * static_cast<float>(shrink);
    // The band covers the top of the crop: with the crop's top at 1000 and shrink 2 it spans y 920
    // to 1000. The high z orders keep it and its label over the effect.
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 190), crop.size.width, band);
    shade->setPosition(crop.origin.x, crop.getMaxY() - band);
    scene->addChild(shade, 10000);
    Label* label = Label::createWithSystemFont(caption, "Noto Sans", 24.0f * static_cast<float>(shrink));
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(crop.origin.x + 10.0f * static_cast<float>(shrink), crop.getMaxY() - band / 2);
    scene->addChild(label, 10001);

    Director* director = Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    // Rounding absorbs float error in the quotient. 0.5 s gives 30, and the inclusive loop makes
    // 31 steps, so a moment at 0 s still gets one.
    const int frames = static_cast<int>(std::lround(moment.seconds / kStep));
    for (int i = 0; i <= frames; ++i) director->mainLoop(kStep);
    return Screenshot::captureScreen();
}

// Needs a shrink of at least 1 and at least one moment, since shrink and the column count are both
// divisors. An empty frame ends the strip before anything is saved.
bool Gallery::shoot(const std::string& name, const std::string& title, const Rect& crop, int shrink,
                    const std::vector<Moment>& moments) {
    const int cw = static_cast<int>(crop.size.width) / shrink, ch = static_cast<int>(crop.size.height) / shrink;
    const int n = static_cast<int>(moments.size());
    // Rows of at most three frames keep a strip legible at screen size.
    const int cols = std::min(n, 3), rows = (n + cols - 1) / cols;
    // Four moments make 3 columns and 2 rows; with cells 360 wide the strip is 3 * 360 + 2 * 4 =
    // 1088 pixels across.
    const int width = cols * cw + (cols - 1) * kGap, height = rows * ch + (rows - 1) * kGap;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 24);
    for (int m = 0; m < n; ++m) {
        const Image frame = render(moments[m], title + "  " + moments[m].caption, crop, shrink);
        if (frame.empty()) return false;
        // Design y is up and the frame's rows run top down, one pixel per unit.
        const int top = frame.getHeight() - static_cast<int>(crop.getMaxY());
        const int left = static_cast<int>(crop.origin.x);
        const int ox = (m % cols) * (cw + kGap), oy = (m / cols) * (ch + kGap);
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < shrink; ++dy) {
                    for (int dx = 0; dx < shrink; ++dx) {
                        // Each output pixel is the mean of a shrink x shrink block, four source
                        // pixels at shrink 2.
                        const Color4B c = frame.pixelAt(left + x * shrink + dx, top + y * shrink + dy);
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                    }
                }
                uint8_t* px = &out[(static_cast<size_t>(oy + y) * width + ox + x) * 4];
                for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(sum[k] / (shrink * shrink));
            }
        }
    }
    // The fill value 24 also went into the alpha bytes, so they are all made opaque here, gaps and
    // unused cells included.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return Image(width, height, std::move(out), false).saveToPNG(m_outDir + "/" + name + ".png", false);
}
