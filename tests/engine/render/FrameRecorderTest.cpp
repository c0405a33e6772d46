#include "engine/render/FrameRecorder.h"

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

/// The view's surface, but with a buffer age of our choosing: 0 makes the renderer keep a copy of the
/// frame, 1 lets it draw in place.
class AgedSurface : public RenderSurface {
public:
    AgedSurface(const RenderSurface& view, int age) : m_view(view), m_age(age) {}
    Size surfaceFrameSize() const override { return m_view.surfaceFrameSize(); }
    Size surfaceDesignSize() const override { return m_view.surfaceDesignSize(); }
    Rect surfaceViewport() const override { return m_view.surfaceViewport(); }
    int surfaceBufferAge() const override { return m_age; }

private:
    const RenderSurface& m_view;
    int m_age;
};

/// A picture with a gradient, so that misplaced or mis-sampled pixels show.
Texture2D* gradient(int w, int h, uint8_t alpha) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = 128;
            p[3] = alpha;
        }
    return Texture2D::createWithRGBA(px.data(), w, h);
}

/// A scene like a screen of the game: an opaque background, blended pictures, a clipped list and a
/// small part that moves, changed one step at a time.
struct Screen {
    RefPtr<Node> root;
    Sprite* mote = nullptr;
    Sprite* badge = nullptr;
    LayerColor* row = nullptr;
    RefPtr<Texture2D> other;

    Screen() {
        root = Node::create();
        Sprite* background = Sprite::createWithTexture(gradient(256, 256, 255));
        background->setAnchorPoint(Vec2(0, 0));
        root->addChild(background);
        Sprite* glow = Sprite::createWithTexture(gradient(120, 60, 140));
        glow->setPosition(128, 200);
        root->addChild(glow);
        LayerColor* window = LayerColor::create(Color4B(255, 255, 255, 255), 200, 100);
        window->setPosition(28, 20);
        ClippingNode* list = ClippingNode::create(window);
        row = LayerColor::create(Color4B(30, 200, 90, 200), 240, 40);
        row->setPosition(8, 40);
        list->addChild(row);
        root->addChild(list);
        mote = Sprite::createWithTexture(gradient(12, 12, 200));
        mote->setPosition(60, 180);
        mote->setBlendFunc(BlendFunc::ADDITIVE);
        root->addChild(mote);
        badge = Sprite::createWithTexture(gradient(30, 20, 255));
        badge->setPosition(200, 60);
        root->addChild(badge);
        other = gradient(30, 20, 255);
    }
};

}  // namespace

TEST_F(RenderTest, FramesRedrawnInPartShowWhatWholeFramesShow) {
    for (int age : {0, 1}) {
        SCOPED_TRACE(age == 0 ? "a copy of the frame is kept" : "the surface keeps its pixels");
        AgedSurface surface(*view, age);
        GLRenderer gl(&surface);
        FrameRecorder recorder;
        recorder.setTarget(&gl);
        Screen screen;
        struct Step {
            const char* what;
            std::function<void()> change;
            bool drawn, part;
        };
        const std::vector<Step> steps = {
            {"the first frame is drawn whole", [] {}, true, false},
            {"a mote moves", [&] { screen.mote->setPosition(64.5f, 181.25f); }, true, true},
            {"nothing changed", [] {}, false, false},
            {"a clipped row scrolls", [&] { screen.row->setPositionY(47); }, true, true},
            {"a picture of the same size takes another texture", [&] { screen.badge->setTexture(screen.other.get()); },
             true, true},
            {"a node goes", [&] { screen.mote->setVisible(false); }, true, true},
            {"nothing changed again", [] {}, false, false},
        };
        std::vector<Image> shown;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            recorder.beginFrame(Color4B(0, 0, 0, 255));
            screen.root->visit(&recorder, AffineTransform::IDENTITY);
            recorder.endFrame();
            EXPECT_EQ(recorder.lastFrameDrawn(), step.drawn);
            EXPECT_EQ(recorder.lastFrameWasPart(), step.part);
            shown.push_back(gl.readPixels());
        }
        // The same states drawn whole, from the start again.
        Screen again;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].what);
            if (i == 1) again.mote->setPosition(64.5f, 181.25f);
            if (i == 3) again.row->setPositionY(47);
            if (i == 4) again.badge->setTexture(screen.other.get());
            if (i == 5) again.mote->setVisible(false);
            gl.beginFrame(Color4B(0, 0, 0, 255));
            again.root->visit(&gl, AffineTransform::IDENTITY);
            gl.endFrame();
            const Image whole = gl.readPixels();
            ASSERT_EQ(whole.getWidth(), shown[i].getWidth());
            EXPECT_TRUE(whole.getPixels() == shown[i].getPixels());
        }
    }
}

TEST_F(RenderTest, WhatTheSubmissionsCannotTellMakesTheNextFrameWhole) {
    FrameRecorder recorder;
    recorder.setTarget(renderer.get());
    Screen screen;
    auto frame = [&](const Color4B& clear) {
        recorder.beginFrame(clear);
        screen.root->visit(&recorder, AffineTransform::IDENTITY);
        recorder.endFrame();
    };
    frame(Color4B(0, 0, 0, 255));
    struct Case {
        const char* what;
        std::function<void()> before;
        Color4B clear;
    } cases[] = {
        {"another clear colour", [] {}, Color4B(10, 20, 30, 255)},
        {"a render target drawn into",
         [&] {
             renderer->pushRenderTarget(0, 16, 16);
             renderer->popRenderTarget();
         },
         Color4B(10, 20, 30, 255)},
        {"a frame to capture", [&] { renderer->captureNextFrame([](const Image&) {}); }, Color4B(10, 20, 30, 255)},
        {"a forgotten frame", [&] { recorder.invalidate(); }, Color4B(10, 20, 30, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        frame(c.clear);
        EXPECT_TRUE(recorder.lastFrameDrawn());
        EXPECT_FALSE(recorder.lastFrameWasPart());
        frame(c.clear);
        EXPECT_FALSE(recorder.lastFrameDrawn());
    }
}

TEST_F(RenderTest, TheDamageBoundsWhatMovedWhereItWasAndWhereItIs) {
    FrameRecorder recorder;
    recorder.setTarget(renderer.get());
    Screen screen;
    auto frame = [&] {
        recorder.beginFrame(Color4B(0, 0, 0, 255));
        screen.root->visit(&recorder, AffineTransform::IDENTITY);
        recorder.endFrame();
    };
    frame();
    screen.mote->setPosition(100, 150);
    frame();
    ASSERT_TRUE(recorder.lastFrameWasPart());
    const Rect& d = recorder.lastDamage();
    // From (54, 174)-(66, 186) to (94, 144)-(106, 156).
    EXPECT_FLOAT_EQ(d.getMinX(), 54);
    EXPECT_FLOAT_EQ(d.getMinY(), 144);
    EXPECT_FLOAT_EQ(d.getMaxX(), 106);
    EXPECT_FLOAT_EQ(d.getMaxY(), 186);
}
