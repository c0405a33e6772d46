// Boots a headless window (offscreen driver, software GL) and a GLRenderer whose design space maps one
// unit to one pixel, and reads frames back, for the rendering tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/GlobalState.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

namespace engine::test {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int SIZE = 256;

    void SetUp() override {
        GLViewImpl::Options options;
        options.width = options.height = SIZE;
        options.headless = true;
        view = GLViewImpl::create(options);
        ASSERT_TRUE(view) << "the offscreen GL view must open";
        view->setDesignResolutionSize(SIZE, SIZE, ResolutionPolicy::SHOW_ALL);
        renderer = std::make_unique<GLRenderer>(view.get());
        ASSERT_TRUE(renderer->isReady());
        Director::getInstance()->setOpenGLView(view.get());
        Director::getInstance()->setRenderer(renderer.get());
    }

    // The textures go while the view still holds the context their GL names belong to.
    void TearDown() override {
        GlobalState::shutdown();
        renderer.reset();
        view.reset();
    }

    /// Draws `root` as a whole frame on `clear` and answers the frame's pixels.
    Image render(Node* root, const Color4B& clear = Color4B(0, 0, 0, 255)) {
        renderer->beginFrame(clear);
        root->visit(renderer.get(), AffineTransform::IDENTITY);
        renderer->endFrame();
        return renderer->readPixels();
    }

    /// The pixel at design point (x, y), y up.
    static Color4B at(const Image& image, int x, int y) { return image.pixelAt(x, image.getHeight() - 1 - y); }

    /// A width x height texture of one straight colour.
    static Texture2D* solidTexture(int width, int height, const Color4B& c) {
        std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        return Texture2D::createWithRGBA(px.data(), width, height);
    }

    std::unique_ptr<GLViewImpl> view;
    std::unique_ptr<GLRenderer> renderer;
};

inline bool near(const Color4B& a, const Color4B& b, int tolerance = 2) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance && d(a.a, b.a) <= tolerance;
}

/// Golden comparison against an expected picture given as a function of the design point (x, y):
/// the number of pixels of the w x h area at (x0, y0) whose channels differ by more than `tolerance`.
template <typename Expected>
int mismatches(const Image& image, int x0, int y0, int w, int h, Expected expected, int tolerance = 2) {
    int bad = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (!near(image.pixelAt(x, image.getHeight() - 1 - y), expected(x, y), tolerance)) ++bad;
        }
    }
    return bad;
}

}  // namespace engine::test
