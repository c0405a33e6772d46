// A batch that holds quads drawn over quads in one fragment draws its other pieces apart, with the
// one-sample programs: the frame must look as if every draw had been issued on its own, in order, and the
// pieces that must stay among the two-layer quads do.
#include <random>

#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

const Color4B WHITE(255, 255, 255, 255);

// Four pictures side by side in one texture, as in a sheet: translucent red, green, blue and grey.
Texture2D* sheetTexture() {
    const uint8_t colours[4][4] = {{200, 0, 0, 200}, {0, 150, 0, 150}, {0, 0, 120, 120}, {90, 90, 90, 180}};
    std::vector<uint8_t> px(32 * 4 * 4);
    for (int i = 0; i < 32 * 4; ++i) {
        const uint8_t* c = colours[(i % 32) / 8];
        for (int k = 0; k < 4; ++k) px[i * 4 + k] = c[k];
    }
    return Texture2D::createWithRGBA(px.data(), 32, 4);
}

struct Draw {
    float x, y, w, h;
    int picture;  // which quarter of the sheet
    Color4B colour;
    bool additive = false;
};

V2F_C4B_T2F_Quad quadOf(const Draw& d) {
    // Sample well inside the picture so filtering never reaches its neighbour.
    const float u0 = static_cast<float>(d.picture * 8 + 2) / 32.0f, u1 = static_cast<float>(d.picture * 8 + 6) / 32.0f;
    V2F_C4B_T2F_Quad q;
    q.bl = {Vec2(d.x, d.y), d.colour, u0, 0.75f};
    q.br = {Vec2(d.x + d.w, d.y), d.colour, u1, 0.75f};
    q.tl = {Vec2(d.x, d.y + d.h), d.colour, u0, 0.25f};
    q.tr = {Vec2(d.x + d.w, d.y + d.h), d.colour, u1, 0.25f};
    return q;
}

class TwoLayerRunsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        sheet = sheetTexture();
        sheet->retain();
    }
    void TearDown() override {
        sheet->release();
        RenderTest::TearDown();
    }

    /// The frame of `draws`, batched as the renderer likes or each issued on its own.
    Image frame(const std::vector<Draw>& draws, bool apart) {
        renderer->beginFrame(Color4B(40, 40, 40, 255));
        for (const Draw& d : draws) {
            const V2F_C4B_T2F_Quad q = quadOf(d);
            renderer->drawQuads(sheet, &q, 1, d.additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED,
                                ShaderKind::PositionTextureColor);
            if (apart) renderer->flush();
        }
        renderer->endFrame();
        return renderer->readPixels();
    }

    /// Pixels of the batched frame further than `tolerance` from the one drawn draw by draw.
    int differing(const std::vector<Draw>& draws, int tolerance) {
        const Image alone = frame(draws, true);
        const Image batched = frame(draws, false);
        int bad = 0;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) bad += near(at(batched, x, y), at(alone, x, y), tolerance) ? 0 : 1;
        }
        return bad;
    }

    Texture2D* sheet = nullptr;
};

TEST_F(TwoLayerRunsTest, PiecesWithoutASecondLayerDrawApartInOrder) {
    const Color4B half(255, 255, 255, 128), tint(255, 200, 100, 220);
    const std::vector<Draw> draws = {
        {30, 30, 60, 60, 3, half, true},  // a particle under the first body: may go first
        {20, 20, 100, 100, 0, WHITE},     // a body
        {20, 20, 100, 100, 1, half},      // its light, drawn over it in one fragment
        {20, 20, 100, 100, 2, tint},      // a third layer: must come after both
        {200, 200, 40, 40, 3, WHITE},     // apart from everything: may go last
        {130, 10, 60, 80, 0, WHITE},      // a second body and its light
        {130, 10, 60, 80, 1, Color4B(255, 255, 255, 200)},
        {170, 40, 40, 60, 3, half},   // over the second body, under the third: must stay among them
        {200, 60, 50, 80, 0, WHITE},  // a third body and its light
        {200, 60, 50, 80, 1, WHITE},
        {100, 100, 100, 100, 3, half, true}};  // over the first two bodies and the third layer
    EXPECT_EQ(differing(draws, 2), 0);
    frame(draws, false);
    EXPECT_EQ(renderer->getDrawCalls(), 3u) << "the pieces that can go first, the two-layer quads, the rest";
    EXPECT_NEAR(renderer->getTwoLayerFragments(), 100 * 100 + 60 * 80 + 50 * 80, 1.0);
}

TEST_F(TwoLayerRunsTest, RandomScenesLookAsIfDrawnOneByOne) {
    // Places from a small grid so that quads often share corners (and merge) and often overlap.
    std::mt19937 random(2026);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const Color4B colours[] = {WHITE, Color4B(255, 255, 255, 100), Color4B(120, 255, 200, 255),
                               Color4B(255, 90, 90, 170)};
    int worst = 0;
    for (int scene = 0; scene < 150; ++scene) {
        std::vector<Draw> draws;
        const int count = 4 + pick(10);
        for (int i = 0; i < count; ++i) {
            if (!draws.empty() && pick(3) == 0) {
                Draw over = draws[static_cast<size_t>(pick(static_cast<int>(draws.size())))];
                over.picture = pick(4);
                over.colour = colours[pick(4)];
                over.additive = false;
                draws.push_back(over);
                continue;
            }
            draws.push_back({static_cast<float>(pick(6) * 40), static_cast<float>(pick(6) * 40),
                             static_cast<float>(40 + pick(3) * 40), static_cast<float>(40 + pick(3) * 40), pick(4),
                             colours[pick(4)], pick(5) == 0});
        }
        const int bad = differing(draws, 3);
        worst = std::max(worst, bad);
        ASSERT_EQ(bad, 0) << "scene " << scene;
    }
}

}  // namespace
