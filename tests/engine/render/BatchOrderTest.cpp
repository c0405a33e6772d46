// The renderer's batching across draws: a draw joins an earlier batch of its key only past draws it does
// not overlap, opaque and additive draws and quads drawn over quads change state without changing pixels,
// and the frame's figures (draw calls, texture binds, blended and opaque fragments) count what was really
// drawn.
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

V2F_C4B_T2F_Quad quad(float x, float y, float w, float h, const Color4B& c) {
    V2F_C4B_T2F_Quad q;
    q.bl = {Vec2(x, y), c, 0, 1};
    q.br = {Vec2(x + w, y), c, 1, 1};
    q.tl = {Vec2(x, y + h), c, 0, 0};
    q.tr = {Vec2(x + w, y + h), c, 1, 0};
    return q;
}

const Color4B WHITE(255, 255, 255, 255);

class BatchOrderTest : public RenderTest {
protected:
    void draw(Texture2D* t, const V2F_C4B_T2F_Quad& q, const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED) {
        renderer->drawQuads(t, &q, 1, blend, ShaderKind::PositionTextureColor);
    }
    Image finish() {
        renderer->endFrame();
        return renderer->readPixels();
    }
};

TEST_F(BatchOrderTest, ADrawJoinsAnEarlierBatchOnlyPastDrawsItDoesNotOverlap) {
    Texture2D* red = solidTexture(4, 4, Color4B(255, 0, 0, 200));
    Texture2D* blue = solidTexture(4, 4, Color4B(0, 0, 255, 200));

    // Apart: the second red moves before the blue, two calls, two binds.
    renderer->beginFrame(Color4B(0, 0, 0, 255));
    draw(red, quad(10, 10, 40, 40, WHITE));
    draw(blue, quad(100, 10, 40, 40, WHITE));
    draw(red, quad(180, 10, 40, 40, WHITE));
    Image apart = finish();
    EXPECT_EQ(renderer->getDrawCalls(), 2u);
    EXPECT_EQ(renderer->getTextureBinds(), 2u);
    EXPECT_TRUE(near(at(apart, 200, 30), Color4B(200, 0, 0, 255)));

    // Over the blue: it must stay on top, so it starts a third batch.
    renderer->beginFrame(Color4B(0, 0, 0, 255));
    draw(red, quad(10, 10, 40, 40, WHITE));
    draw(blue, quad(100, 10, 40, 40, WHITE));
    draw(red, quad(120, 30, 40, 40, WHITE));
    Image over = finish();
    EXPECT_EQ(renderer->getDrawCalls(), 3u);
    // Red over blue over black: r = 200, b = 200 * (1 - 200/255).
    EXPECT_TRUE(near(at(over, 130, 40), Color4B(200, 0, 43, 255), 3))
        << at(over, 130, 40).r << "," << at(over, 130, 40).b;
    EXPECT_TRUE(near(at(over, 105, 15), Color4B(0, 0, 200, 255), 3));
}

TEST_F(BatchOrderTest, TintAndOpacityShowInABatchThatStartedUntinted) {
    // Untinted batches draw without the vertex colour; a later tinted draw in the batch must bring it back.
    Texture2D* grey = solidTexture(4, 4, Color4B(200, 200, 200, 200));
    renderer->beginFrame(Color4B(0, 0, 0, 255));
    draw(grey, quad(10, 10, 40, 40, WHITE));
    draw(grey, quad(100, 10, 40, 40, Color4B(255, 0, 0, 255)));
    draw(grey, quad(180, 10, 40, 40, Color4B(255, 255, 255, 128)));
    Image img = finish();
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
    // Premultiplied texel 200 * 200/255 = 157 over black; half opacity halves it.
    EXPECT_TRUE(near(at(img, 30, 30), Color4B(157, 157, 157, 255), 2)) << int(at(img, 30, 30).r);
    EXPECT_TRUE(near(at(img, 120, 30), Color4B(157, 0, 0, 255), 2)) << int(at(img, 120, 30).g);
    EXPECT_TRUE(near(at(img, 200, 30), Color4B(79, 79, 79, 255), 2)) << int(at(img, 200, 30).r);

    // Opacity alone takes a program that multiplies by one number instead of a colour: the same pixels.
    renderer->beginFrame(Color4B(0, 0, 0, 255));
    draw(grey, quad(10, 10, 40, 40, Color4B(255, 255, 255, 128)));
    draw(grey, quad(100, 10, 40, 40, Color4B(255, 255, 255, 64)));
    Image faded = finish();
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
    EXPECT_TRUE(near(at(faded, 30, 30), Color4B(79, 79, 79, 255), 2)) << int(at(faded, 30, 30).r);
    EXPECT_TRUE(near(at(faded, 120, 30), Color4B(39, 39, 39, 255), 2)) << int(at(faded, 120, 30).r);
}

TEST_F(BatchOrderTest, AQuadOverAnotherInTheSamePlaceBlendsOnceUnlessAPictureBetweenSharesItsPixels) {
    // Two pictures side by side in one texture, as in a sheet: left red at alpha 128, right blue at 100.
    std::vector<uint8_t> px(16 * 4 * 4);
    for (int i = 0; i < 16 * 4; ++i) {
        const bool left = i % 16 < 8;
        px[i * 4] = left ? 200 : 0;
        px[i * 4 + 2] = left ? 0 : 255;
        px[i * 4 + 3] = left ? 128 : 100;
    }
    Texture2D* sheet = Texture2D::createWithRGBA(px.data(), 16, 4);
    auto region = [](V2F_C4B_T2F_Quad q, float u0, float u1) {
        q.bl.u = q.tl.u = u0;
        q.br.u = q.tr.u = u1;
        return q;
    };
    const V2F_C4B_T2F_Quad red = region(quad(20, 20, 100, 100, WHITE), 0.1f, 0.4f);
    const V2F_C4B_T2F_Quad blue = region(quad(20, 20, 100, 100, Color4B(255, 255, 255, 128)), 0.6f, 0.9f);
    const Color4B grey(50, 50, 50, 255);

    // Red, then blue at half opacity over it on grey: r = (50 (1 - 128/255) + 100) (1 - 50/255), b = 50 +
    // 25 (1 - 50/255).
    renderer->beginFrame(grey);
    draw(sheet, red);
    draw(sheet, blue);
    Image merged = finish();
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
    EXPECT_NEAR(renderer->getBlendedFragments(), 100 * 100, 1.0) << "one blended fragment a pixel";
    EXPECT_NEAR(renderer->getTwoLayerFragments(), 100 * 100, 1.0) << "each of them composing two layers";
    EXPECT_TRUE(near(at(merged, 70, 70), Color4B(101, 20, 70, 255)))
        << at(merged, 70, 70).r << "," << at(merged, 70, 70).b;

    // A red quad drawn in between over part of the place: blue must stay above both reds there.
    renderer->beginFrame(grey);
    draw(sheet, red);
    draw(sheet, region(quad(60, 60, 100, 100, WHITE), 0.1f, 0.4f));
    draw(sheet, blue);
    Image between = finish();
    EXPECT_NEAR(renderer->getBlendedFragments(), 3 * 100 * 100, 1.0);
    EXPECT_EQ(renderer->getTwoLayerFragments(), 0.0);
    EXPECT_TRUE(near(at(between, 90, 90), Color4B(131, 10, 60, 255)))
        << at(between, 90, 90).r << "," << at(between, 90, 90).b;
    EXPECT_TRUE(near(at(between, 40, 40), Color4B(101, 20, 70, 255)));
}

TEST_F(BatchOrderTest, AdditiveDrawsShareTheNormalBatchWithTheSamePixels) {
    Texture2D* grey = solidTexture(4, 4, Color4B(100, 100, 100, 128));
    renderer->beginFrame(Color4B(50, 50, 50, 255));
    draw(grey, quad(0, 0, 100, 100, WHITE));
    draw(grey, quad(50, 50, 100, 100, Color4B(255, 255, 255, 128)), BlendFunc::ADDITIVE);
    Image img = finish();
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
    // Normal: 50 * (1 - 128/255) + 100 * 128/255 = 75. Additive on top: texel 100*128/255 = 50 times vertex
    // opacity 128/255, then times source alpha 64/255: about 6.
    EXPECT_TRUE(near(at(img, 25, 25), Color4B(75, 75, 75, 255), 2));
    EXPECT_TRUE(near(at(img, 75, 75), Color4B(81, 81, 81, 255), 2)) << int(at(img, 75, 75).r);
    EXPECT_TRUE(near(at(img, 125, 125), Color4B(56, 56, 56, 255), 2)) << int(at(img, 125, 125).r);
}

TEST_F(BatchOrderTest, OpaqueCoversDropWhatLiesUnderAndTransparentDrawsAreSkipped) {
    Texture2D* opaque = solidTexture(4, 4, Color4B(0, 200, 0, 255));
    Texture2D* half = solidTexture(4, 4, Color4B(200, 0, 0, 128));
    ASSERT_TRUE(opaque->isOpaque());
    ASSERT_FALSE(half->isOpaque());

    renderer->beginFrame(Color4B(0, 0, 0, 255));
    draw(half, quad(10, 10, 50, 50, WHITE));
    draw(opaque, quad(-5, -5, SIZE + 10, SIZE + 10, WHITE));        // covers the whole target
    draw(half, quad(0, 0, SIZE, SIZE, Color4B(255, 255, 255, 0)));  // opacity 0: adds nothing
    draw(half, quad(0, 0, SIZE / 2, SIZE, WHITE));
    Image img = finish();
    EXPECT_EQ(renderer->getDrawCalls(), 2u) << "the first draw lies under the cover, the third shows nothing";
    EXPECT_NEAR(renderer->getBlendedFragments(), SIZE * SIZE / 2.0, 1.0) << "only the last draw blends";
    EXPECT_NEAR(renderer->getOpaqueFragments(), SIZE * SIZE, 1.0) << "the cover, counted inside the target";
    EXPECT_TRUE(near(at(img, 200, 30), Color4B(0, 200, 0, 255)));
    EXPECT_TRUE(near(at(img, 30, 30), Color4B(100, 100, 0, 255), 3)) << int(at(img, 30, 30).g);

    // An opaque picture at partial opacity still blends.
    renderer->beginFrame(Color4B(0, 0, 0, 255));
    draw(opaque, quad(0, 0, SIZE, SIZE, Color4B(255, 255, 255, 128)));
    finish();
    EXPECT_NEAR(renderer->getBlendedFragments(), SIZE * SIZE, 1.0);
    EXPECT_EQ(renderer->getOpaqueFragments(), 0.0);
}

}  // namespace
