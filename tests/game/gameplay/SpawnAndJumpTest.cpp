/*
 * Drives a real gameplay layer to check how blocks are placed and how the ball jumps and drags.
 * The spawning tests set event times and the layer's spawn counters directly, call addNextBlock(),
 * and read the newest block's position, hold and marker. The jump tests start from a run without
 * events, put one block in the list by hand, and sample the ball's height frame by frame against a
 * computed arc. The last test sends touches through the view instead. Expected values assume 120
 * beats per minute, where a unit lasts 0.25 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RunFixture.h"
#include "engine/base/Random.h"

namespace {

class SpawnTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        makeRun(evenEvents(8, 0.5f, 0.5f));
        step(0);
    }
    /// The fraction of W of a block.
    float xOf(const BlockSprite* block) const { return block->getPositionX() / W(); }
    // The marker hangs two levels down, in "ding" under "sp1". A block lacking either answers
    // -100, which matches none of the tags the tests expect.
    int dingTag(const BlockSprite* block) const {
        engine::Node* sp1 = block->getChildByName("sp1");
        engine::Node* ding = sp1 ? sp1->getChildByName("ding") : nullptr;
        return ding ? ding->getTag() : -100;
    }
};

TEST_F(SpawnTest, NewBlockStartsFlyingAndUnjudged) {
    BlockSprite* block = BlockSprite::create();
    EXPECT_FALSE(block->getBlockStartMove());
    EXPECT_EQ(block->getIsHit(), 0);
    EXPECT_EQ(block->getLongBlockNum(), 0);
    EXPECT_FLOAT_EQ(block->getTxDelayTime(), 0.1f);
    EXPECT_FLOAT_EQ(block->getBlockPosY(), 0.4f * H());
}

TEST_F(SpawnTest, FirstBlockLandsNearTheMiddle) {
    for (int trial = 0; trial < 50; ++trial) {
        // Rewinding the index makes every trial spawn the first event again. The position is drawn
        // at random, hence fifty trials.
        layer->m_spawnIndex = 0;
        layer->m_lastBlockX = 0;
        layer->addNextBlock();
        float x = xOf(layer->m_blocks.back());
        EXPECT_GE(x, 0.4f);
        EXPECT_LT(x, 0.6f);
    }
}

// One unit is 0.25 s at 120 beats per minute; the gap picks the range of the sideways step.
TEST_F(SpawnTest, SidewaysStepGrowsWithTheGapAndStaysOnScreen) {
    struct Case {
        float lastX, gapUnits, lo, hi;
        int side;  // +1: must go right, -1: must go left, 0: either
    };
    // The last three rows leave one way open: from 0.9 even the smallest step of 0.25 would reach
    // 1.15, past the 0.95 limit, so the block must go left.
    const Case cases[] = {
        {0.5f, 1.0f, 0.08f, 0.15f, 0},  {0.5f, 1.89f, 0.08f, 0.15f, 0}, {0.5f, 1.9f, 0.15f, 0.25f, 0},
        {0.5f, 3.8f, 0.15f, 0.25f, 0},  {0.5f, 3.9f, 0.25f, 0.40f, 0},  {0.5f, 12.0f, 0.25f, 0.40f, 0},
        {0.9f, 5.0f, 0.25f, 0.40f, -1}, {0.1f, 5.0f, 0.25f, 0.40f, +1}, {0.94f, 1.0f, 0.08f, 0.15f, -1},
    };
    for (const Case& c : cases) {
        // With the last event time reset to 0 below, this time is itself the gap: 1.9 units become
        // 0.475 s.
        layer->m_blockAttributes[1]->setBlockTime(c.gapUnits * 0.25f);
        for (int trial = 0; trial < 40; ++trial) {
            layer->m_spawnIndex = 1;
            // All three values must be put back before each spawn, since addNextBlock() would
            // otherwise measure from the block of the previous trial.
            layer->m_lastEventTime = 0;
            layer->m_lastBlockX = c.lastX;
            layer->addNextBlock();
            const float x = xOf(layer->m_blocks.back());
            const float step = x - c.lastX;
            EXPECT_GE(std::fabs(step), c.lo - 1e-5f) << "gap " << c.gapUnits;
            EXPECT_LT(std::fabs(step), c.hi + 1e-5f) << "gap " << c.gapUnits;
            EXPECT_GE(x, 0.05f);
            EXPECT_LE(x, 0.95f);
            if (c.side != 0) {
                EXPECT_GT(step * static_cast<float>(c.side), 0) << "from " << c.lastX;
            }
        }
    }
}

TEST_F(SpawnTest, HeightsFollowTheGapWithinFloorCapAndFall) {
    layer->m_blockAttributes[0]->setBlockTime(1.0f);   // 4 units after the start: 0.24 H
    layer->m_blockAttributes[1]->setBlockTime(3.0f);   // 8 units: 0.48 H, capped at 0.4 H
    layer->m_blockAttributes[2]->setBlockTime(3.25f);  // 1 unit: floored, then falls by 20 at most
    for (int i = 0; i < 3; ++i) layer->addNextBlock();
    ASSERT_EQ(layer->m_blocks.size(), 3u);
    EXPECT_NEAR(layer->m_blocks[0]->getBlockPosY(), 0.24f * H(), 0.01f);
    EXPECT_NEAR(layer->m_blocks[1]->getBlockPosY(), 0.4f * H(), 0.01f);
    EXPECT_NEAR(layer->m_blocks[2]->getBlockPosY(), 0.4f * H() - 20, 0.01f);
    // Each starts above the line by 0.6 of its height.
    EXPECT_NEAR(layer->m_blocks[1]->getPositionY(), layer->m_baseY + 0.24f * H(), 0.01f);
}

TEST_F(SpawnTest, EventAtTimeZeroStillFliesAndLandsOnTheLine) {
    layer->m_blockAttributes[0]->setBlockTime(0.0f);
    layer->addNextBlock();
    BlockSprite* block = layer->m_blocks.back();
    EXPECT_GT(block->getPositionY(), layer->m_baseY);
    // The shortest flight lasts 0.1 s, so this step covers it whole; the checks follow one frame
    // later.
    step(0.1f);
    step(1.0f / 60);
    EXPECT_NEAR(block->getPositionY(), layer->m_baseY, 0.01f);
    EXPECT_TRUE(block->getBlockStartMove());
}

TEST_F(SpawnTest, SevenEventsCarryDiamondsAndStarsInTheirOrder) {
    // Replaces the eight-event run of SetUp(); from here `layer` points to the new one.
    makeRun(evenEvents(7, 0.5f, 0.5f));
    step(0);
    for (int i = 0; i < 7; ++i) layer->addNextBlock();
    std::vector<int> tags;
    for (BlockSprite* block : layer->m_blocks) tags.push_back(dingTag(block));
    // Tag 555 is the plain marker, 666 the diamond and 777 the star, in the order that RulesTest
    // expects of SpawnRules::marker().
    EXPECT_EQ(tags, (std::vector<int>{555, 666, 777, 666, 777, 666, 777}));
    EXPECT_EQ(layer->m_starMarkCount, 3);
    EXPECT_EQ(layer->m_diamondMarkCount, 3);
    layer->addNextBlock();
    EXPECT_EQ(layer->m_blocks.size(), 7u) << "no block past the last event";
}

TEST_F(SpawnTest, LongModeHoldsOnlyLongEventsAndHiddenNotesStillSpawn) {
    // Song type 5 is long mode. The first event holds for 4 x 0.25 = 1.0 s, the second is too
    // short to hold, and the note "C-99" makes a block that is in the list but not visible.
    makeRun({{0.5f, 4}, {1.0f, 1}, {1.5f, 2, "C-99"}}, 120, 5);
    step(0);
    for (int i = 0; i < 3; ++i) layer->addNextBlock();
    EXPECT_FLOAT_EQ(layer->m_blocks[0]->getLongBlockNum(), 1.0f);
    EXPECT_EQ(layer->m_blocks[1]->getLongBlockNum(), 0);
    EXPECT_FALSE(layer->m_blocks[2]->isVisible());
    EXPECT_EQ(dingTag(layer->m_blocks[0]), 555);

    makeRun({{0.5f, 4}}, 120, 1);
    step(0);
    layer->addNextBlock();
    EXPECT_EQ(layer->m_blocks[0]->getLongBlockNum(), 0) << "only long mode holds";
}

// ---------------------------------------------------------------------------------------------------

class JumpTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // No events, so the only blocks in the list are those that fly() adds.
        makeRun({});
        step(0);
    }

    /// Highest point above the start and the time the ball is back, for one jump of `dt` seconds to a
    /// block `blockAbove` units above the ball.
    struct Flight {
        float peak = 0;
        // Stays -1 if the ball does not come back within the sampled time, which fails the
        // comparison with dt.
        float backAt = -1;
        float yAt015 = 0;
    };
    // Resets the ball and the block list, starts one jump and samples it at 60 frames a second.
    // The default block is 5000 units up, far too high to cut the arc.
    Flight fly(float dt, float blockAbove = 5000) {
        for (BlockSprite* old : layer->m_blocks) old->removeFromParent();
        layer->m_blocks.clear();
        // An action left from an earlier jump would go on moving the ball during this one.
        ball()->stopAllActions();
        ball()->setPositionY(layer->m_ballRestPos.y);
        BlockSprite* block = BlockSprite::create();
        // The block carries the current jump index, which marks it as the target of this jump.
        block->setBlockVectorNum(layer->m_jumpIndex);
        block->setPositionY(ball()->getPositionY() + blockAbove);
        layer->getChildByName("mMoveBgNode")->addChild(block);
        layer->m_blocks.push_back(block);
        const float start = ball()->getPositionY();
        EXPECT_TRUE(layer->onJumpForBlock(ball(), dt));
        Flight flight;
        const float frame = 1.0f / 60;
        // Samples 0.2 s beyond the expected return so that a late landing is still seen: dt 0.25
        // gives 0.45 s, or 27 frames. Rounding keeps a float result just under 27 from losing one.
        for (int i = 1; i <= static_cast<int>(std::lround((dt + 0.2f) / frame)); ++i) {
            step(frame);
            const float y = ball()->getPositionY() - start;
            flight.peak = std::max(flight.peak, y);
            // Frame 9 is 9/60 = 0.15 s.
            if (i == 9) flight.yAt015 = y;
            // Keeps the first return only, and skips the first frame, when the ball may still be
            // close to its start.
            if (flight.backAt < 0 && i > 1 && std::fabs(y) < 0.01f) flight.backAt = static_cast<float>(i) * frame;
        }
        return flight;
    }
    /// The top of JumpBy(delta R, height A): R u + 4 A u (1 - u) at its best u in [0, 1].
    static float arcPeak(float A, float R) {
        // The slope R + 4A - 8Au is zero at this u. For A = 110 and R = 90, u is about 0.602 and
        // the top about 159.6. When R exceeds 4A the arc still climbs at its end, so u stops at 1.
        float u = std::min(1.0f, (R + 4 * A) / (8 * A));
        return R * u + 4 * A * u * (1 - u);
    }
};

TEST_F(JumpTest, ArcHeightAndRiseFollowTheTimeToTheBeat) {
    struct Row {
        float dt, A, R;
    };
    // 120 beats per minute: one unit is 0.25 s.
    const Row rows[] = {{0.25f, 110, 90}, {0.5f, 130, 130}, {1.0f, 170, 150}, {1.5f, 280, 180}};
    for (const Row& row : rows) {
        Flight f = fly(row.dt);
        // Sampling once a frame can miss the exact top, hence the tolerance of 3 units; the return
        // time gets one and a half frames.
        EXPECT_NEAR(f.peak, arcPeak(row.A, row.R), 3.0f) << "dt " << row.dt;
        EXPECT_NEAR(f.backAt, row.dt, 1.5f / 60) << "dt " << row.dt;
    }
}

TEST_F(JumpTest, ShortBeatDropsInAQuarterOfTheTime) {
    // 0.2 s: s = 0.05, D = 0.15; n = 0.8 gives rise 90, reached at D.
    Flight f = fly(0.2f);
    EXPECT_NEAR(f.yAt015, 90, 1.0f);
    EXPECT_NEAR(f.backAt, 0.2f, 1.5f / 60);
}

TEST_F(JumpTest, ArcIsCutToTheBlockAboveTheBall) {
    Flight f = fly(0.5f, 50);
    // Only the arc height is cut, from 130 to 50, while the rise stays 130. The top falls from
    // about 203 to about 136, still above the block's 50.
    EXPECT_NEAR(f.peak, arcPeak(50, 130), 3.0f);
}

TEST_F(JumpTest, DragMovesBallAndFieldAndStopsAtTheEdge) {
    layer->m_isNotStarted = false;
    layer->m_isPaused = false;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    engine::Node* field = layer->getChildByName("mMoveBgNode");
    const float x0 = ball()->getPositionX();
    float finger = 100;
    view->handleTouchBegin(3, {finger, 100});
    view->handleTouchMove(3, {finger += 40, 100});
    // The ball moves 1.25 times as far as the finger, 40 to 50, and the field goes half the ball's
    // way in the opposite direction.
    EXPECT_NEAR(ball()->getPositionX(), x0 + 50, 0.01f);
    EXPECT_NEAR(field->getPositionX(), -25, 0.01f);

    const float edge = W() - ball()->getContentSize().width / 2;
    while (ball()->getPositionX() <= edge) view->handleTouchMove(3, {finger += 40, 100});
    // Read once the ball is past the edge, so the next move alone shows whether the field still
    // follows.
    const float fieldPast = field->getPositionX();
    view->handleTouchMove(3, {finger += 40, 100});
    EXPECT_NEAR(ball()->getPositionX(), edge, 0.01f) << "the move after passing the edge puts the ball back";
    EXPECT_NEAR(field->getPositionX(), fieldPast, 0.01f) << "and the field does not follow it";
    view->handleTouchEnd(3, {finger, 100});
}

}  // namespace
