/*
 * Checks that text pictures packed into shared texture pages look and behave as separate textures
 * would. The first test draws the same labels twice, once from the shared page and once as sprites
 * with a texture each, and compares the two frames. The others ask the atlas for places directly:
 * a place is owned through a unique pointer, and destroying the slot frees its area for a later
 * picture. The atlas is reached through getInstance(), so page counts are compared with the count
 * at the start of the test.
 */
#include "engine/render/TextAtlas.h"

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Four bytes per pixel. The cast comes first so that the whole product is computed in size_t and
// not in int.
std::vector<uint8_t> filled(int w, int h, uint8_t value) {
    return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, value);
}

}  // namespace

TEST_F(RenderTest, LabelsShareAPageAndShowWhatAPictureOfTheirOwnShows) {
    Node* labels = Node::create();
    Node* alone = Node::create();
    struct Case {
        // The first case sits on whole pixels at full size; the fractional places and scales of
        // the others make filtering matter.
        const char* text;
        float x, y, scale;
    } cases[] = {{"Ode to Joy", 10, 20, 1}, {"Play", 33.5f, 90.25f, 0.5f}, {"200", 150.75f, 170, 0.7f}};
    Texture2D* page = nullptr;
    for (const Case& c : cases) {
        Label* label = Label::createWithSystemFont(c.text, "Arial", 36);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(c.x, c.y);
        label->setScale(c.scale);
        labels->addChild(label);
        if (!page) page = label->getTexture();
        EXPECT_EQ(label->getTexture(), page) << c.text << ": one texture for the labels of a screen";
        // The same picture as a texture of its own, drawn in the same place.
        const TextBitmap picture = label->drawPicture();
        Sprite* sprite = Sprite::createWithTexture(
            Texture2D::createWithPremultipliedRGBA(picture.pixels.data(), picture.width, picture.height));
        sprite->setAnchorPoint(Vec2::ZERO);
        // The label's box starts at boxOrigin inside the picture, so the sprite moves back by that
        // much, scaled: an origin of 4 at scale 0.5 shifts it by 2.
        sprite->setPosition(c.x - picture.boxOrigin.x * c.scale, c.y - picture.boxOrigin.y * c.scale);
        sprite->setScale(c.scale);
        alone->addChild(sprite);
    }
    const Image shared = render(labels, Color4B(20, 30, 60, 255));
    const Image own = render(alone, Color4B(20, 30, 60, 255));
    EXPECT_EQ(mismatches(
                  shared, 0, 0, SIZE, SIZE, [&](int x, int y) { return at(own, x, y); }, 0),
              0)
        << "filtering at a picture's edge samples its border, as clamping its own texture would";
}

TEST(TextAtlas, PlacesGoBackToThePageAndTooLargePicturesHaveNone) {
    TextAtlas* atlas = TextAtlas::getInstance();
    auto a = atlas->place(filled(100, 30, 9), 100, 30, nullptr);
    auto b = atlas->place(filled(60, 30, 9), 60, 30, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_NE(a->x(), b->x()) << "side by side on one shelf";
    // Place and stamp are copied now, because the slot is gone after the reset below.
    const int ax = a->x(), ay = a->y();
    const uint64_t before = a->texture()->getStamp();
    a.reset();
    // 90 by 29 fits into the freed 100 by 30, while b still holds its own place.
    auto c = atlas->place(filled(90, 29, 9), 90, 29, nullptr);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->x(), ax) << "the place of a picture that went is taken again";
    EXPECT_EQ(c->y(), ay);
    EXPECT_NE(c->texture()->getStamp(), before) << "a page that changed is not the page drawn before";
    EXPECT_FALSE(atlas->place(filled(TextAtlas::PAGE_EDGE, 4, 9), TextAtlas::PAGE_EDGE, 4, nullptr))
        << "with its border it does not fit";
    // The buffer holds 4 * 4 * 4 = 64 bytes, but a 5 by 4 picture needs 80.
    EXPECT_FALSE(atlas->place(filled(4, 4, 9), 5, 4, nullptr)) << "pixels that are not the size given";
    AutoreleasePool::getInstance()->clear();
}

TEST(TextAtlas, AFullPageStartsAnotherAndAnEmptyOneGoes) {
    TextAtlas* atlas = TextAtlas::getInstance();
    const size_t pages = atlas->pageCount();
    std::vector<std::unique_ptr<TextAtlas::Slot>> slots;
    // Two pictures and their borders fill an edge, so the fifth picture cannot fit on the page of
    // the first four.
    const int side = TextAtlas::PAGE_EDGE / 2 - 2;  // four to a page, with their borders
    for (int i = 0; i < 5; ++i) slots.push_back(atlas->place(filled(side, side, 1), side, side, nullptr));
    for (const auto& s : slots) ASSERT_TRUE(s);
    EXPECT_NE(slots[4]->texture(), slots[0]->texture());
    EXPECT_GE(atlas->pageCount(), pages + 1);
    slots.clear();
    // Emptied pages are counted only after another placement. This picture needs a page itself,
    // hence the lower limit of 1 when the test began with none.
    auto small = atlas->place(filled(4, 4, 1), 4, 4, nullptr);
    EXPECT_LE(atlas->pageCount(), std::max<size_t>(pages, 1)) << "pages whose pictures all went are given up";
    AutoreleasePool::getInstance()->clear();
}
