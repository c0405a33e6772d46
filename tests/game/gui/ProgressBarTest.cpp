/*
 * Checks a progress bar built from two ProgressTimers, a background that starts full and a fill
 * that carries the percentage, and then a label that shows text as one sprite per character.
 * Changing the direction turns both timers but leaves the percentage alone, and a new animation
 * takes over from one still running.
 */
#include <gtest/gtest.h>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUILabel.h"
#include "gui/xomUIProgressBar.h"
#include "tests/support/GameTestFixture.h"

namespace {

class ProgressBarTest : public GameTestFixture {
protected:
    xomUIProgressBar* addBar() {
        xomUIProgressBar* bar = xomUIProgressBar::create("SplashScene/jdt2.png", "SplashScene/jdt1.png");
        scene()->addChild(bar);
        return bar;
    }
};

TEST_F(ProgressBarTest, NewBarShowsAnEmptyFillOverAFullBackground) {
    xomUIProgressBar* bar = addBar();
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
    EXPECT_FLOAT_EQ(bar->getBgTimer()->getPercentage(), 100.0f);
    EXPECT_EQ(bar->getContentSize(), bar->getBgTimer()->getContentSize());
    EXPECT_EQ(bar->getFillTimer()->getType(), engine::ProgressTimer::Type::BAR);
    bar->setPercentage(100);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f);
}

TEST_F(ProgressBarTest, DirectionSetsTheEdgeTheFillGrowsFrom) {
    xomUIProgressBar* bar = addBar();
    bar->setPercentage(25);
    bar->setDirection(kProgressRight);
    // Right puts the fixed edge at x = 1 and lets the fill change along x; top does the same along
    // y.
    EXPECT_EQ(bar->getFillTimer()->getMidpoint(), engine::Vec2(1, 0));
    EXPECT_EQ(bar->getFillTimer()->getBarChangeRate(), engine::Vec2(1, 0));
    EXPECT_EQ(bar->getBgTimer()->getMidpoint(), engine::Vec2(1, 0));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 25.0f);
    bar->setDirection(kProgressTop);
    EXPECT_EQ(bar->getFillTimer()->getMidpoint(), engine::Vec2(0, 1));
    EXPECT_EQ(bar->getFillTimer()->getBarChangeRate(), engine::Vec2(0, 1));
}

TEST_F(ProgressBarTest, SecondAnimationStartsFromTheValueTheFirstReached) {
    xomUIProgressBar* bar = addBar();
    bar->animToVal(1.0f, 100.0f, nullptr);
    step(0.5f);
    float reached = bar->getPercentage();
    // Halfway through a 1 s tween to 100 the value is near 50; the wide range leaves room for
    // frame timing.
    EXPECT_GT(reached, 30.0f);
    EXPECT_LT(reached, 70.0f);
    bar->animToVal(1.0f, 0.0f, nullptr);
    // A zero-length step lets the second tween start without moving time on, so any rise would
    // come from the first.
    step(0.0f);
    EXPECT_LE(bar->getPercentage(), reached) << "the first tween no longer pushes the fill up";
    step(1.2f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
}

TEST_F(ProgressBarTest, BarWithoutFillToleratesTheSetters) {
    xomUIProgressBar* bar = xomUIProgressBar::create(nullptr, "SplashScene/jdt1.png");
    bar->setPercentage(50);
    bar->setDirection(kProgressRight);
    // The percentage stays at 0, as there is no fill to carry it.
    bar->animToVal(1.0f, 100.0f, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
}

TEST_F(ProgressBarTest, StripLabelPlacesAndTrimsItsCharacterSprites) {
    xomUILabel* label = xomUILabel::create("mask9.png", 10, 12, '0');
    label->setString("123");
    ASSERT_EQ(label->getCharSprites().size(), 3u);
    // Three characters of width 10 take 30 and are centred on the origin, hence -10, 0 and 10.
    EXPECT_EQ(label->getCharSprites()[0]->getPosition(), engine::Vec2(-10, 0));
    EXPECT_EQ(label->getCharSprites()[1]->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(label->getCharSprites()[2]->getPosition(), engine::Vec2(10, 0));
    EXPECT_EQ(label->getContentSize(), engine::Size(30, 12));
    label->setString("7");
    // A shorter text drops the surplus sprites from the list and from the children alike.
    EXPECT_EQ(label->getCharSprites().size(), 1u);
    EXPECT_EQ(label->getChildrenCount(), 1u);
}

}  // namespace
