/*
 * Draws a white progress timer on a black frame and compares the pixels with a picture worked out
 * from plain geometry, for the bar and the radial shape. The cases build a fresh timer at a fixed
 * place, set its direction and percentage, and decide for a pixel's centre whether it should be
 * white. The last test counts draw calls instead, for a timer left at its initial percentage and
 * one without a sprite.
 */
#include <cmath>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

const Color4B WHITE(255, 255, 255, 255), BLACK(0, 0, 0, 255);

// A 100 x 100 white timer centred at (128, 128): its picture covers 78..178 on both axes.
ProgressTimer* whiteTimer(Texture2D* texture) {
    Sprite* s = Sprite::createWithTexture(texture);
    ProgressTimer* t = ProgressTimer::create(s);
    t->setPosition(128, 128);
    return t;
}

}  // namespace

TEST_F(RenderTest, BarTimerShowsTheFractionFromItsMidpoint) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        // Worked out by hand from the 78..178 square: 25 % from the right is 25 units wide and
        // starts at 178 - 25 = 153.
        Rect visible;  // design space
    } cases[] = {
        {"25 % from the right", Vec2(1, 0), Vec2(1, 0), 25, Rect(153, 78, 25, 100)},
        {"25 % from the left", Vec2(0, 0), Vec2(1, 0), 25, Rect(78, 78, 25, 100)},
        {"50 % from the bottom", Vec2(0, 0), Vec2(0, 1), 50, Rect(78, 78, 100, 50)},
        {"40 % from the top", Vec2(0, 1), Vec2(0, 1), 40, Rect(78, 138, 100, 40)},
        {"50 % from the middle, both axes", Vec2(0.5f, 0.5f), Vec2(1, 1), 50, Rect(103, 103, 50, 50)},
        {"100 %", Vec2(1, 0), Vec2(1, 0), 100, Rect(78, 78, 100, 100)},
    };
    Texture2D* white = solidTexture(100, 100, WHITE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = whiteTimer(white);
        t->setType(ProgressTimer::Type::BAR);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        Image img = render(t);
        auto expected = [&](int x, int y) {
            // Pixel centres sit at half units, so none falls on a rectangle's edge: 152.5 is
            // outside a bar that starts at 153, 153.5 inside.
            return c.visible.containsPoint(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) ? WHITE
                                                                                                             : BLACK;
        };
        // The area reaches 8 pixels beyond the square on all sides, so paint outside the picture
        // counts as a mismatch too.
        EXPECT_LE(mismatches(img, 70, 70, 116, 116, expected), 2);
    }
}

TEST_F(RenderTest, RadialTimerCoversTheSweptSectors) {
    struct Case {
        bool reverse;
        float percent;
    } cases[] = {{true, 40}, {false, 40}, {true, 85}, {false, 100}};
    Texture2D* white = solidTexture(100, 100, WHITE);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reverse ? "reversed " : "clockwise ") + std::to_string(c.percent));
        ProgressTimer* t = whiteTimer(white);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        Image img = render(t);
        const float sweep = c.percent / 100 * 360;
        int bad = 0, checked = 0;
        for (int y = 79; y < 177; ++y) {
            for (int x = 79; x < 177; ++x) {
                float dx = static_cast<float>(x) + 0.5f - 128, dy = static_cast<float>(y) + 0.5f - 128;
                // Angle from twelve o'clock in the sweep's direction, in degrees.
                float a = std::atan2(c.reverse ? -dx : dx, dy) * 57.2957795f;
                // atan2 answers -180..180; the second half of the turn becomes 180..360,
                // comparable with the sweep.
                if (a < 0) a += 360;
                float r = std::sqrt(dx * dx + dy * dy);
                // Pixels that straddle the start or end ray are not decided by the sector.
                float toStart = std::fabs(a) < 90 || a > 270 ? std::fabs(std::sin(a / 57.2957795f) * r) : 99;
                float da = std::fabs(a - sweep);
                // Distance from the pixel to the end ray. From 90 degrees on the ray points away,
                // so 99 stands for far off.
                float toEnd = da < 90 ? std::fabs(std::sin(da / 57.2957795f) * r) : 99;
                if (c.percent < 100 && (toStart < 1.5f || toEnd < 1.5f)) continue;
                ++checked;
                bool covered = c.percent >= 100 || a < sweep;
                if (!near(at(img, x, y), covered ? WHITE : BLACK)) ++bad;
            }
        }
        // 98 x 98 is 9604 pixels; the bound keeps the skipped ones from hollowing out the test.
        EXPECT_GT(checked, 9000);
        EXPECT_LE(bad, 2);
    }
}

TEST_F(RenderTest, TimerAtZeroOrWithoutPictureDrawsNothing) {
    ProgressTimer* t = whiteTimer(solidTexture(10, 10, WHITE));
    render(t);
    EXPECT_EQ(renderer->getDrawCalls(), 0u);
    ProgressTimer* empty = ProgressTimer::create(nullptr);
    // Clamped to 100, so the missing picture is the reason nothing is drawn.
    empty->setPercentage(150);
    EXPECT_EQ(empty->getPercentage(), 100);
    render(empty);
    EXPECT_EQ(renderer->getDrawCalls(), 0u);
}
