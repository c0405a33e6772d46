/*
 * Draws sprites offscreen through the fixture's render() and checks single pixels of the returned
 * image, or the renderer's counters of draw calls and submitted commands. Pictures are built in
 * memory with rows from the top, while scene positions and probe coordinates count y from the
 * bottom, so a picture's first row shows at the highest y. Expected probes are worked out from the
 * sprite's size, anchor and position.
 */
#include "engine/render/SpriteFrame.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), WHITE(255, 255, 255, 255),
    BLACK(0, 0, 0, 255);

/// 20 x 20 picture: top-left red, top-right green, bottom-left blue, bottom-right white.
Texture2D* quadrants() {
    // Four bytes per pixel, rows from the top: pixel (x, y) starts at (y * 20 + x) * 4.
    std::vector<uint8_t> px(20 * 20 * 4);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            Color4B c = y < 10 ? (x < 10 ? RED : GREEN) : (x < 10 ? BLUE : WHITE);
            uint8_t* p = &px[(y * 20 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    Texture2D* t = Texture2D::createWithRGBA(px.data(), 20, 20);
    // Set before the first draw so that the quadrants keep hard borders when a case scales the
    // picture.
    t->setAliasTexParameters();
    return t;
}

// One pixel of the rendered image, with y counted from the bottom, and the colour it should have.
struct Probe {
    int x, y;
    Color4B expected;
};

// One placement of the quadrant picture. Rotation is in degrees and positive is clockwise: at 90
// the red top-left quadrant ends up top-right, at (133, 133).
struct PlacementCase {
    const char* name;
    Vec2 anchor;
    float scale, rotation;
    bool flipX, flipY;
    std::vector<Probe> probes;  // sprite placed at (128, 128)
};

}  // namespace

TEST_F(RenderTest, SpritePixelsFollowPositionAnchorScaleRotationAndFlips) {
    // Probes lie 5 pixels inside a quadrant or just outside the sprite. With anchor (0, 0) and
    // scale 2 the 20-pixel picture covers 128..168 on both axes, so (133, 163) is in the top-left
    // quadrant while x 127 and x 169 are background. A middle anchor at scale 1 covers 118..138, a
    // top-right one 108..128.
    const PlacementCase cases[] = {
        {"anchor bottom-left, scale 2",
         Vec2(0, 0),
         2,
         0,
         false,
         false,
         {{133, 163, RED},
          {163, 163, GREEN},
          {133, 133, BLUE},
          {163, 133, WHITE},
          {127, 130, BLACK},
          {169, 130, BLACK},
          {130, 169, BLACK}}},
        {"anchor middle",
         Vec2(0.5f, 0.5f),
         1,
         0,
         false,
         false,
         {{123, 133, RED}, {133, 123, WHITE}, {117, 128, BLACK}, {139, 128, BLACK}}},
        {"anchor top-right", Vec2(1, 1), 1, 0, false, false, {{113, 123, RED}, {123, 113, WHITE}, {130, 120, BLACK}}},
        {"rotated 90 clockwise",
         Vec2(0.5f, 0.5f),
         1,
         90,
         false,
         false,
         {{133, 133, RED}, {133, 123, GREEN}, {123, 133, BLUE}, {123, 123, WHITE}}},
        {"flipped in x", Vec2(0.5f, 0.5f), 1, 0, true, false, {{123, 133, GREEN}, {133, 133, RED}, {123, 123, WHITE}}},
        {"flipped in y", Vec2(0.5f, 0.5f), 1, 0, false, true, {{123, 133, BLUE}, {123, 123, RED}, {133, 133, WHITE}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(quadrants());
        // The probe coordinates assume a 20 x 20 sprite, so a wrong size stops the test here.
        ASSERT_EQ(s->getContentSize(), Size(20, 20));
        s->setAnchorPoint(c.anchor);
        s->setPosition(128, 128);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        Image img = render(s);
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(near(at(img, p.x, p.y), p.expected)) << "at " << p.x << "," << p.y;
        }
    }
}

// The frame's rect gives the upright size, 20 x 10, although the region it takes up in the atlas
// is 10 x 20; the rotated flag tells the two apart.
TEST_F(RenderTest, SpriteFrameHonoursRotationAndTrimOffset) {
    // A 20 x 10 picture (left half red, right half blue) stored turned clockwise in a 10 x 20 atlas:
    // its left half became the atlas's top half.
    std::vector<uint8_t> px(10 * 20 * 4);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) {
            Color4B c = y < 10 ? RED : BLUE;
            uint8_t* p = &px[(y * 10 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    Texture2D* atlas = Texture2D::createWithRGBA(px.data(), 10, 20);
    atlas->setAliasTexParameters();
    // Trimmed out of 40 x 30, its centre 5 right of and 3 below the untrimmed centre.
    SpriteFrame* frame = SpriteFrame::createWithTexture(atlas, Rect(0, 0, 20, 10), true, Vec2(5, -3), Size(40, 30));
    // Registered by name so that the sprite is made through the cache lookup rather than straight
    // from the frame.
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "trimmed.png");
    Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    // The untrimmed 40 x 30 box starts at (50, 50), so its centre is (70, 65). Adding the offset
    // (5, -3) puts the trimmed centre at (75, 62), with 10 units to either side and 5 above and
    // below.
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(50, 50);
    // The trimmed picture covers x 65..85, y 57..67.
    Image img = render(s);
    // Red left of blue shows the picture was turned back upright. The two black probes lie inside
    // the untrimmed box but outside the trimmed picture: x 62 is left of 65, and y 69 is above 67.
    EXPECT_TRUE(near(at(img, 68, 62), RED));
    EXPECT_TRUE(near(at(img, 82, 62), BLUE));
    EXPECT_TRUE(near(at(img, 62, 62), BLACK));
    EXPECT_TRUE(near(at(img, 70, 69), BLACK));
    EXPECT_TRUE(s->isFrameDisplayed(frame));
    EXPECT_TRUE(s->isFrameDisplayed(s->getSpriteFrame()));
}

TEST_F(RenderTest, SpriteColourOpacityAndGreyShader) {
    // White tinted red at opacity 128 leaves 255 * 128 / 255 = 128 in red over black. In the grey
    // row, opacity 10 would dim 76 to about 3, so reading 76 shows that opacity had no effect.
    struct Case {
        const char* name;
        Color4B picture;
        Color3B tint;
        uint8_t opacity;
        ShaderKind shader;
        Color4B expected;  // on black
    } cases[] = {
        {"tint and half opacity", WHITE, Color3B(255, 0, 0), 128, ShaderKind::PositionTextureColor,
         Color4B(128, 0, 0, 255)},
        {"half-transparent picture", Color4B(0, 255, 0, 128), Color3B::WHITE, 255, ShaderKind::PositionTextureColor,
         Color4B(0, 128, 0, 255)},
        {"grey ignores tint and opacity", RED, Color3B(0, 0, 255), 10, ShaderKind::Grey, Color4B(76, 76, 76, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(solidTexture(8, 8, c.picture));
        s->setPosition(50, 50);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        s->setShaderKind(c.shader);
        Image img = render(s);
        // The tolerance of 3 leaves room for rounding in tinting and blending.
        EXPECT_TRUE(near(at(img, 50, 50), c.expected, 3));
    }
}

// The same opaque picture is drawn twice over a grey of 100: normally it replaces the grey,
// additively it sums to (200, 150, 100). The last probe, at y 80, is above the additive sprite's
// 40..60 and reads the grey alone.
TEST_F(RenderTest, AdditiveBlendingBrightensWhatLiesBelow) {
    Node* root = Node::create();
    root->addChild(LayerColor::create(Color4B(100, 100, 100, 255), SIZE, SIZE));
    Sprite* normal = Sprite::createWithTexture(solidTexture(20, 20, Color4B(100, 50, 0, 255)));
    normal->setPosition(50, 50);
    root->addChild(normal);
    Sprite* additive = Sprite::createWithTexture(solidTexture(20, 20, Color4B(100, 50, 0, 255)));
    additive->setPosition(150, 50);
    additive->setBlendFunc(BlendFunc::ADDITIVE);
    root->addChild(additive);
    Image img = render(root);
    EXPECT_TRUE(near(at(img, 50, 50), Color4B(100, 50, 0, 255)));
    EXPECT_TRUE(near(at(img, 150, 50), Color4B(200, 150, 100, 255)));
    EXPECT_TRUE(near(at(img, 150, 80), Color4B(100, 100, 100, 255)));
}

TEST_F(RenderTest, BatchingJoinsDrawsOfOneKeyPastDrawsTheyDoNotOverlap) {
    Texture2D* shared = solidTexture(4, 4, WHITE);
    Texture2D* other = solidTexture(4, 4, RED);
    struct Case {
        const char* name;
        // With 2, the odd sprites take the other texture, since i % 2 == 1.
        int everyOtherTexture;  // 0: all share; otherwise every n-th sprite uses the other texture
        bool additiveMiddle;
        float step;  // between sprites 4 units wide: under 4 each overlaps the next
        unsigned expectedCalls;
    } cases[] = {
        {"50 sprites of one texture", 0, false, 5, 1},
        {"textures alternate, apart", 2, false, 5, 2},
        {"textures alternate, overlapping", 2, false, 2, 50},
        // Additive on the screen shares the normal batches' texture; the opaque others draw unblended.
        {"one additive sprite in the middle", 0, true, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        for (int i = 0; i < 50; ++i) {
            bool useOther = c.everyOtherTexture && i % c.everyOtherTexture == 1;
            Sprite* s = Sprite::createWithTexture(useOther ? other : shared);
            // At step 5 neighbours are 5 apart in x and do not touch, so a draw may move past
            // those between it and its batch. At step 2 they are 2 and 1.2 apart and overlap, so
            // alternating textures must keep their order and none of the 50 draws join.
            s->setPosition(c.step * static_cast<float>(i), 3.0f * static_cast<float>(i) * c.step / 5);
            if (c.additiveMiddle && i == 25) s->setBlendFunc(BlendFunc::ADDITIVE);
            root->addChild(s);
        }
        render(root);
        EXPECT_EQ(renderer->getDrawCalls(), c.expectedCalls);
        // The count of submitted commands stays at 50, so fewer draw calls come from joining
        // sprites and not from leaving some out.
        EXPECT_EQ(renderer->getSubmittedCommands(), 50u);
    }
}

// A picture or frame that cannot be found still yields a sprite object, so callers need no null
// check; it has no texture and adds no draw call.
TEST_F(RenderTest, MissingPictureGivesAnEmptySpriteThatDrawsNothing) {
    Sprite* s = Sprite::create("no/such/picture.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    Sprite* fromName = Sprite::createWithSpriteFrameName("no-such-frame");
    ASSERT_NE(fromName, nullptr);
    // Setting an unknown frame on a sprite that is already empty has to leave it drawable as
    // nothing.
    fromName->setSpriteFrame("no-such-frame");
    Node* root = Node::create();
    root->addChild(s);
    root->addChild(fromName);
    render(root);
    EXPECT_EQ(renderer->getDrawCalls(), 0u);
}
