/*
 * Feeds scenes through a FrameRecorder placed in front of a GLRenderer and checks which frames it
 * draws whole, draws in part, skips or holds back. A scene is visited with the recorder as its
 * renderer between beginFrame and endFrame; the recorder's queries then describe that frame. Where
 * pixels matter, the same state is also drawn straight into the GLRenderer as a whole frame, and
 * the two images must be equal byte for byte. The recorder judges a frame against earlier ones, so
 * the steps of a test build on each other and must run in order.
 */
#include "engine/render/FrameRecorder.h"

#include <functional>
#include <iterator>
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
    // Held by reference, so the wrapped surface must outlive this one.
    const RenderSurface& m_view;
    int m_age;
};

/// A picture with a gradient, so that misplaced or mis-sampled pixels show.
Texture2D* gradient(int w, int h, uint8_t alpha) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // The ramp stays below 255: at w = 256 the last column gives 255 * 255 / 256 = 254.
            // Red follows x and green follows y, so a shift along either axis changes the bytes.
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
    // These raw pointers are borrowed: the nodes live as long as the tree under root holds them.
    // The texture in other has its own RefPtr because no node uses it until a step puts it on the
    // badge.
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
        // Spans x 8 to 248 against the window's 28 to 228, so the clip cuts it on both sides. A
        // redraw of the row that lost the clip would spill over the background.
        row = LayerColor::create(Color4B(30, 200, 90, 200), 240, 40);
        row->setPosition(8, 40);
        list->addChild(row);
        root->addChild(list);
        mote = Sprite::createWithTexture(gradient(12, 12, 200));
        mote->setPosition(60, 180);
        // Additive blending makes repeated drawing visible: a redraw over pixels that were not
        // first restored would brighten them.
        mote->setBlendFunc(BlendFunc::ADDITIVE);
        root->addChild(mote);
        badge = Sprite::createWithTexture(gradient(30, 20, 255));
        badge->setPosition(200, 60);
        root->addChild(badge);
        // Has the size and the pixels of the badge's own texture but is another object, so the
        // swap changes neither the quad nor the picture, just the texture submitted.
        other = gradient(30, 20, 255);
        // Two layers of one picture in one place: drawn in one fragment, in a batch of its own runs.
        Texture2D* layered = gradient(40, 40, 160);
        for (uint8_t opacity : {uint8_t(255), uint8_t(150)}) {
            Sprite* layer = Sprite::createWithTexture(layered);
            layer->setPosition(170, 150);
            layer->setOpacity(opacity);
            root->addChild(layer);
        }
        Sprite* dot = Sprite::createWithTexture(layered);
        dot->setPosition(40, 60);
        // Scaled down to 10 x 10 around (40, 60), the dot lies over the clipped row, so scrolling
        // the row also redraws a minified picture.
        dot->setScale(0.25f);
        root->addChild(dot);
    }
};

/// A screen with a star that draws under a latency, as a slow decoration does.
struct SlowScreen : Screen {
    class Slow : public Node {
    public:
        void visit(Renderer* renderer, const AffineTransform& parentTransform) override {
            // The latency is state of the renderer, not of the node. It is put back after the
            // children so that siblings visited later are not delayed too.
            const float before = renderer->getLatency();
            renderer->setLatency(0.05f);
            Node::visit(renderer, parentTransform);
            renderer->setLatency(before);
        }
    };
    Sprite* star = nullptr;
    SlowScreen() {
        Node* slow = new Slow();
        root->addChild(slow);
        // new left one reference with this constructor and the parent took its own. Dropping ours
        // leaves the tree as the owner, and slow stays valid below because root holds it.
        slow->release();
        star = Sprite::createWithTexture(gradient(10, 10, 220));
        slow->addChild(star);
    }
    /// The state of the `frame`th frame: the star moves every frame, the mote from the fifth.
    void show(int frame) {
        const float f = static_cast<float>(frame);
        // The position follows from the frame number alone, so a fresh screen can jump to any
        // state without replaying the ones before.
        star->setPosition(30 + 4 * f, 230 - f);
        if (frame >= 4) mote->setPosition(70, 170);
    }
};

}  // namespace

TEST_F(RenderTest, ChangesUnderALatencyWaitForItUnlessSomethingElseChanges) {
    AgedSurface surface(*view, 1);
    GLRenderer gl(&surface);
    FrameRecorder recorder;
    recorder.setTarget(&gl);
    SlowScreen screen;
    struct Step {
        const char* what;
        // capture asks for a capture before the frame, and drawn is what the recorder should do. A
        // step that is not drawn must report that it is holding.
        bool capture, drawn;
    };
    // Steps are 1/60 s apart and the latency is 0.05 s, or three steps. Moves at 1/60 and 2/60 are
    // held and the frame at 3/60 is drawn. At step 4 the mote, which has no latency, brings the
    // star along; from then on it stays put, so later steps change the star alone.
    const Step steps[] = {
        {"the first frame", false, true},
        {"the star moves", false, false},
        {"and again, within the latency", false, false},
        {"the latency is over", false, true},
        {"the star and a mote move", false, true},
        {"the star moves under a capture", true, true},
        {"the star moves after the capture", false, false},
    };
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
        SCOPED_TRACE(steps[i].what);
        screen.show(i);
        if (steps[i].capture) gl.captureNextFrame([](const Image&) {});
        const double now = i / 60.0;
        // The time comes from the step number, not from a real clock, so the holds do not depend
        // on how fast the test runs.
        recorder.setClock(now);
        recorder.beginFrame(Color4B(0, 0, 0, 255));
        screen.root->visit(&recorder, AffineTransform::IDENTITY);
        recorder.endFrame();
        EXPECT_EQ(recorder.lastFrameDrawn(), steps[i].drawn);
        EXPECT_EQ(recorder.isHolding(), !steps[i].drawn);
        if (!steps[i].drawn) {
            EXPECT_GT(recorder.holdsUntil(), now);
            EXPECT_LE(recorder.holdsUntil(), now + 0.05);
            // The surface still shows an older state here, so there is nothing to compare.
            continue;
        }
        // A frame drawn after changes were held shows all of them: its damage runs from the last frame
        // drawn, not from the last one recorded.
        const Image shown = gl.readPixels();
        SlowScreen whole;
        whole.show(i);
        // This goes to the surface the recorder draws in place on. The comparison below shows that
        // it leaves the same pixels, so the next partial frame still has the right ones to build
        // on.
        gl.beginFrame(Color4B(0, 0, 0, 255));
        whole.root->visit(&gl, AffineTransform::IDENTITY);
        gl.endFrame();
        const Image expected = gl.readPixels();
        ASSERT_EQ(expected.getWidth(), shown.getWidth());
        EXPECT_TRUE(expected.getPixels() == shown.getPixels());
    }
}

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
            std::function<void(Screen&)> change;
            bool drawn, part;
        };
        // Changes add up: each step works on the state the previous one left. The mote's first
        // move ends on a fraction of a pixel, so its damage cannot simply follow pixel edges.
        const std::vector<Step> steps = {
            {"the first frame is drawn whole", [](Screen&) {}, true, false},
            {"a mote moves", [](Screen& s) { s.mote->setPosition(64.5f, 181.25f); }, true, true},
            {"nothing changed", [](Screen&) {}, false, false},
            {"a clipped row scrolls", [](Screen& s) { s.row->setPositionY(47); }, true, true},
            {"a picture of the same size takes another texture", [](Screen& s) { s.badge->setTexture(s.other.get()); },
             true, true},
            {"the mote crosses the two layers", [](Screen& s) { s.mote->setPosition(165, 148); }, true, true},
            {"a node goes", [](Screen& s) { s.mote->setVisible(false); }, true, true},
            {"nothing changed again", [](Screen&) {}, false, false},
        };
        std::vector<Image> shown;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(screen);
            recorder.beginFrame(Color4B(0, 0, 0, 255));
            screen.root->visit(&recorder, AffineTransform::IDENTITY);
            recorder.endFrame();
            EXPECT_EQ(recorder.lastFrameDrawn(), step.drawn);
            EXPECT_EQ(recorder.lastFrameWasPart(), step.part);
            // Read back even when nothing was drawn, as the old picture must then still be the
            // right one. It also keeps shown at one image per step, as the loop below indexes it.
            shown.push_back(gl.readPixels());
        }
        // The same states drawn whole, from the start again.
        Screen again;
        again.other = screen.other;
        // The whole frames wait until the recorded run is over, so they cannot repair pixels that
        // a partial frame relied on.
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].what);
            steps[i].change(again);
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
    // The first case changes the clear colour from black; the others keep the new colour, so what
    // before does is their sole reason for a whole frame.
    struct Case {
        const char* what;
        std::function<void()> before;
        Color4B clear;
    } cases[] = {
        {"another clear colour", [] {}, Color4B(10, 20, 30, 255)},
        {"a render target drawn into",
         [&] {
             // Nothing is drawn between the push and the pop: switching the target is enough to
             // force a whole frame.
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
        // The same frame again must be skipped, which shows that the cause counts for one frame
        // and does not linger.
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
    // Where it was, (54, 174)-(66, 186), and where it is, (94, 144)-(106, 156): two parts, not the box
    // around both.
    const std::vector<Rect>& d = recorder.lastDamage();
    ASSERT_EQ(d.size(), 2u);
    // The order of the parts is not assumed: 80 lies between the old box, which ends at x = 66,
    // and the new one, which starts at 94.
    const Rect& now = d[0].getMinX() < 80 ? d[1] : d[0];
    const Rect& before = d[0].getMinX() < 80 ? d[0] : d[1];
    EXPECT_FLOAT_EQ(before.getMinX(), 54);
    EXPECT_FLOAT_EQ(before.getMaxY(), 186);
    EXPECT_FLOAT_EQ(now.getMinX(), 94);
    EXPECT_FLOAT_EQ(now.getMinY(), 144);
    EXPECT_FLOAT_EQ(now.getMaxX(), 106);
}

TEST_F(RenderTest, OfQuadsDrawnAlikeOnlyThoseThatMovedAreDamageAndManyGatherIntoFewParts) {
    FrameRecorder recorder;
    recorder.setTarget(renderer.get());
    RefPtr<Texture2D> texture(gradient(8, 8, 200));
    std::vector<V2F_C4B_T2F_Quad> motes(40);
    auto place = [&](size_t i, float x, float y) {
        const Color4B c(255, 255, 255, 255);
        // A 4 x 4 quad with v running downwards: 1 at the bottom edge, 0 at the top.
        motes[i].bl = {Vec2(x, y), c, 0, 1};
        motes[i].br = {Vec2(x + 4, y), c, 1, 1};
        motes[i].tl = {Vec2(x, y + 4), c, 0, 0};
        motes[i].tr = {Vec2(x + 4, y + 4), c, 1, 0};
    };
    auto frame = [&] {
        recorder.beginFrame(Color4B(0, 0, 0, 255));
        recorder.drawQuads(texture.get(), motes.data(), motes.size(), BlendFunc::ADDITIVE,
                           ShaderKind::PositionTextureColor);
        recorder.endFrame();
    };
    for (size_t i = 0; i < motes.size(); ++i)
        place(i, static_cast<float>(i % 8) * 30 + 5, static_cast<float>(i / 8) * 45 + 5);
    frame();
    // Mote 17 sat in column 1, row 2, at (35, 95). The old and new 4 x 4 boxes make up the 32
    // allowed below, while one box around both would be 69.5 x 9.5, about 660.
    place(17, 100.5f, 100.5f);
    frame();
    ASSERT_TRUE(recorder.lastFrameWasPart());
    float area = 0;
    for (const Rect& r : recorder.lastDamage()) area += r.size.width * r.size.height;
    EXPECT_LE(area, 2 * 16) << "the one mote that moved, where it was and where it is";
    // Now all 40 motes move, leaving damage in 40 separate places. The recorder must merge these
    // into at most MAX_PARTS and still not fall back to a whole frame.
    for (size_t i = 0; i < motes.size(); ++i) place(i, motes[i].bl.vertex.x + 0.5f, motes[i].bl.vertex.y);
    frame();
    ASSERT_TRUE(recorder.lastFrameWasPart());
    EXPECT_LE(recorder.lastDamage().size(), FrameRecorder::MAX_PARTS);
}
