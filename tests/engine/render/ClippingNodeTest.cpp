/*
 * Renders small node trees with clipping nodes and compares the image read back with colours
 * predicted per pixel from plain rectangles. A test builds its tree, hands the root to the
 * fixture's render, then counts mismatches over a region or looks at single points.
 * Alpha-thresholded stencils, a clip within a clip and nesting beyond the renderer's limit are
 * covered; the two nesting tests also expect the clip level to be back at 0 once the frame is
 * done.
 */
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLACK(0, 0, 0, 255);

/// 40 x 40: the left half opaque white, the right half fully transparent.
Texture2D* halfMask() {
    std::vector<uint8_t> px(40 * 40 * 4, 0);
    for (int y = 0; y < 40; ++y) {
        // Rows are 40 pixels of 4 bytes, so the last opaque pixel, (19, 39), starts at byte (39 *
        // 40 + 19) * 4 = 6316 of 6400. Columns 20 to 39 keep their zeros.
        for (int x = 0; x < 20; ++x) std::fill_n(&px[(y * 40 + x) * 4], 4, 255);
    }
    Texture2D* t = Texture2D::createWithRGBA(px.data(), 40, 40);
    t->setAliasTexParameters();
    return t;
}

bool inside(const Rect& r, int x, int y) {
    // Samples the pixel's centre, so a rectangle with whole coordinates has no edge on a sample:
    // for x from 80 to 100, pixel 99 is tested at 99.5 and is in, pixel 100 at 100.5 and is out.
    return r.containsPoint(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

}  // namespace

TEST_F(RenderTest, ClippingWithAlphaThresholdHidesWhatLiesUnderTransparentStencilPixels) {
    // The stencil quad, 80 to 120, lies wholly within the content, 50 to 150, so the uninverted
    // cases need not intersect the two.
    const Rect content(50, 50, 100, 100), stencilOpaque(80, 80, 20, 40), stencilQuad(80, 80, 40, 40);
    struct Case {
        const char* name;
        float threshold;
        bool inverted;
        uint8_t stencilOpacity;
        bool (*shows)(const Rect& content, const Rect& opaque, const Rect& quad, int x, int y);
    } cases[] = {
        {"threshold 0.05", 0.05f, false, 255,
         [](const Rect&, const Rect& o, const Rect&, int x, int y) { return inside(o, x, y); }},
        {"no threshold: the whole quad", 1.0f, false, 255,
         [](const Rect&, const Rect&, const Rect& q, int x, int y) { return inside(q, x, y); }},
        {"inverted", 0.05f, true, 255,
         [](const Rect& c, const Rect& o, const Rect&, int x, int y) { return inside(c, x, y) && !inside(o, x, y); }},
        {"invisible stencil still masks", 0.05f, false, 0,
         [](const Rect&, const Rect& o, const Rect&, int x, int y) { return inside(o, x, y); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* stencil = Sprite::createWithTexture(halfMask());
        stencil->setAnchorPoint(Vec2(0, 0));
        stencil->setPosition(80, 80);
        stencil->setOpacity(c.stencilOpacity);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        LayerColor* red = LayerColor::create(RED, 100, 100);
        red->setPosition(50, 50);
        clip->addChild(red);
        Node* root = Node::create();
        root->addChild(clip);
        LayerColor* after = LayerColor::create(GREEN, 20, 20);  // drawn after the clip: unclipped
        root->addChild(after);
        Image img = render(root);
        auto expected = [&](int x, int y) {
            if (inside(Rect(0, 0, 20, 20), x, y)) return GREEN;
            return c.shows(content, stencilOpaque, stencilQuad, x, y) ? RED : BLACK;
        };
        EXPECT_LE(mismatches(img, 0, 0, 160, 160, expected), 2);
    }
}

TEST_F(RenderTest, NestedClippingNodesIntersect) {
    auto rectStencil = [](float x, float y, float size) {
        LayerColor* l = LayerColor::create(Color4B(255, 255, 255, 255), size, size);
        l->setPosition(x, y);
        return l;
    };
    ClippingNode* outer = ClippingNode::create(rectStencil(60, 60, 50));
    // The stencils cover 60 to 110 and 90 to 140 on both axes, so they share the 20 x 20 square at
    // (90, 90).
    ClippingNode* inner = ClippingNode::create(rectStencil(90, 90, 50));
    outer->addChild(inner);
    inner->addChild(LayerColor::create(RED, SIZE, SIZE));
    LayerColor* sibling = LayerColor::create(GREEN, 10, 10);  // inside the outer clip only
    sibling->setPosition(65, 65);
    // Order 1 draws it after the inner clip, so it would vanish if leaving that clip did not bring
    // the outer one back.
    outer->addChild(sibling, 1);
    Image img = render(outer);
    auto expected = [](int x, int y) {
        if (inside(Rect(90, 90, 20, 20), x, y)) return RED;
        if (inside(Rect(65, 65, 10, 10), x, y)) return GREEN;
        return BLACK;
    };
    EXPECT_LE(mismatches(img, 0, 0, SIZE, SIZE, expected), 2);
    EXPECT_EQ(renderer->getClipLevel(), 0);
}

TEST_F(RenderTest, ClippingDeeperThanTheStencilBitsDrawsUnclipped) {
    Node* parent = Node::create();
    Node* root = parent;
    // One level more than the limit, with each clip a child of the one before.
    for (int i = 0; i < GLRenderer::MAX_CLIP_LEVELS + 1; ++i) {
        LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
        ClippingNode* clip = ClippingNode::create(stencil);
        parent->addChild(clip);
        parent = clip;
    }
    parent->addChild(LayerColor::create(RED, SIZE, SIZE));
    Image img = render(root);
    EXPECT_TRUE(near(at(img, 50, 50), RED));
    EXPECT_TRUE(near(at(img, 150, 150), BLACK)) << "the outer levels still clip";
    EXPECT_EQ(renderer->getClipLevel(), 0);
}
