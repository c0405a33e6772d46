#include "engine/render/SpriteFrame.h"
#include "engine/scene/Scale9Sprite.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), WHITE(255, 255, 255, 255),
    GREY(128, 128, 128, 255), MAGENTA(255, 0, 255, 255), YELLOW(255, 255, 0, 255), BLACK(0, 0, 0, 255);

// Colours of the nine regions of the 30 x 30 test picture, [row from the top][column].
const Color4B REGIONS[3][3] = {{RED, GREY, GREEN}, {MAGENTA, YELLOW, MAGENTA}, {BLUE, GREY, WHITE}};

/// 30 x 30 with 10-pixel caps: distinct corners, grey top and bottom edges, magenta sides, yellow centre.
Texture2D* ninePicture() {
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const Color4B& c = REGIONS[y / 10][x / 10];
            uint8_t* p = &px[(y * 30 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    Texture2D* t = Texture2D::createWithRGBA(px.data(), 30, 30);
    t->setAliasTexParameters();
    return t;
}

/// The expected layout of the picture over w x h at (ox, oy): caps of `capX` / `capY` pixels.
auto layout(int ox, int oy, int w, int h, int capX, int capY) {
    return [=](int x, int y) {
        int cx = x - ox, cyTop = oy + h - 1 - y;
        if (cx < 0 || cx >= w || cyTop < 0 || cyTop >= h) return BLACK;
        int col = cx < capX ? 0 : (cx >= w - capX ? 2 : 1);
        int row = cyTop < capY ? 0 : (cyTop >= h - capY ? 2 : 1);
        return REGIONS[row][col];
    };
}

}  // namespace

TEST_F(RenderTest, NineSliceKeepsCornersUnscaledAtTwoSizes) {
    struct Case {
        int w, h, capX, capY;
    } cases[] = {{100, 60, 10, 10}, {200, 140, 10, 10}, {10, 16, 5, 8}};  // the last is smaller than its caps
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(ninePicture(), Rect(0, 0, 30, 30)), Rect(10, 10, 10, 10));
        EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
        s->setPreferredSize(Size(static_cast<float>(c.w), static_cast<float>(c.h)));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(20, 20);
        Image img = render(s);
        // The whole sprite plus a 3-pixel ring around it, against the expected layout; a couple of pixels
        // of slack for edge rasterisation.
        EXPECT_LE(mismatches(img, 17, 17, c.w + 6, c.h + 6, layout(20, 20, c.w, c.h, c.capX, c.capY)), 2);
    }
}

TEST_F(RenderTest, NineSliceOfARotatedFrameAndDefaultInsets) {
    // The 30 x 30 picture stored turned clockwise in a 30 x 30 atlas: picture (x, y) sits at (29 - y, x).
    Texture2D* upright = ninePicture();
    std::vector<uint8_t> px(30 * 30 * 4);
    const auto& src = upright->getPixels();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            std::copy_n(&src[(y * 30 + x) * 4], 4, &px[(x * 30 + (29 - y)) * 4]);
        }
    }
    Texture2D* atlas = Texture2D::createWithPremultipliedRGBA(px.data(), 30, 30);
    atlas->setAliasTexParameters();
    SpriteFrame* frame = SpriteFrame::createWithTexture(atlas, Rect(0, 0, 30, 30), true, Vec2(), Size(30, 30));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame);  // ZERO: the middle third, so 10-pixel caps
    s->setPreferredSize(Size(80, 50));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(30, 40);
    Image img = render(s);
    EXPECT_LE(mismatches(img, 27, 37, 86, 56, layout(30, 40, 80, 50, 10, 10)), 2);
}

TEST_F(RenderTest, NineSliceOfAMissingPictureIsEmpty) {
    Scale9Sprite* s = Scale9Sprite::create("missing.png", Rect(1, 1, 1, 1));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    s->setPreferredSize(Size(50, 50));
    render(s);
    EXPECT_EQ(renderer->getDrawCalls(), 0u);
}
