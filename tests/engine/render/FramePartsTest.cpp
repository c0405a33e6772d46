#include "engine/render/FrameParts.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 720 x 1280 design area shown at half size in a 360 x 720 window, 40 pixels from its bottom.
const FrameParts::Mapping kHalf{0, 40, 360, 640, 720, 1280};

bool disjoint(const std::vector<FrameParts::PixelRect>& parts) {
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (!parts[i].intersection(parts[j]).empty()) return false;
    return true;
}

}  // namespace

TEST(FrameParts, DamageRoundsOutToPixelsThatNoTwoPartsShare) {
    FrameParts parts;
    parts.set({Rect(10, 20, 30, 10)}, kHalf, 360, 720);
    ASSERT_EQ(parts.pixels().size(), 1u);
    const FrameParts::PixelRect& p = parts.pixels()[0];
    // (5, 50)-(20, 55) in pixels, one more on every side.
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 49);
    EXPECT_EQ(p.width, 17);
    EXPECT_EQ(p.height, 7);
    EXPECT_LT(parts.designBounds(0).minX, 10);
    EXPECT_GT(parts.designBounds(0).maxY, 30);

    // Boxes a pixel apart in design space meet once rounded out: one part, drawn once.
    parts.set({Rect(100, 100, 20, 20), Rect(121, 100, 20, 20), Rect(400, 900, 8, 8)}, kHalf, 360, 720);
    EXPECT_EQ(parts.pixels().size(), 2u);
    EXPECT_TRUE(disjoint(parts.pixels()));
    parts.set({Rect(-50, -50, 10000, 10)}, kHalf, 360, 720);
    ASSERT_EQ(parts.pixels().size(), 1u);
    EXPECT_EQ(parts.pixels()[0].x, 0) << "inside the surface";
    EXPECT_EQ(parts.pixels()[0].width, 360);
}

TEST(FrameParts, ABufferThatMissedFramesTakesWhatTheyRedrewToo) {
    FrameParts parts;
    parts.set({Rect(0, 0, 100, 100)}, kHalf, 360, 720);
    parts.remember();
    parts.set({Rect(600, 1200, 40, 40)}, kHalf, 360, 720);
    EXPECT_FALSE(parts.addRecent(2)) << "only one frame is known";
    ASSERT_TRUE(parts.addRecent(1));
    EXPECT_EQ(parts.pixels().size(), 2u);
    parts.remember();
    // What the next frame adds of this one is its own damage, not what it took of the one before.
    parts.set({Rect(300, 300, 10, 10)}, kHalf, 360, 720);
    ASSERT_TRUE(parts.addRecent(1));
    EXPECT_EQ(parts.pixels().size(), 2u);
    EXPECT_NEAR(parts.share(), (7.0 * 7 + 22.0 * 22) / (360 * 720), 1e-9);
}
