// Whole songs frame by frame on the fixed step: the run clock reads exactly frames / 60 all song long, and
// every landing falls in the first frame whose run clock reaches its beat, in normal mode and in long mode
// with chains of held blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "RunFixture.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "host/desktop/Autoplay.h"

namespace {

class LandingTimingTest : public GameTestFixture {
protected:
    struct Landing {
        int index;
        float clock, previousClock, blockY;
    };
    struct Outcome {
        std::vector<Landing> landings;
        int passed = -1, blocks = 0, longestChain = 0;
        int runFrames = 0, inexactFrames = 0;  // frames of the running run; those whose clock is not frames / 60
        float baseY = 0, frame = 0;
    };

    Outcome play(int songId) {
        engine::Director* director = engine::Director::getInstance();
        director->replaceScene(engine::Scene::create());
        step(0);
        engine::Random::shared().seed(3);
        GameData::getInstance()->setCurSong(songId);
        HomeLayer* layer = HomeLayer::create();
        layer->setName("mHomeLayer");
        Outcome out;
        float previousClock = 0;
        bool over = false;
        HomeLayer::Observer observer;
        observer.onJudge = [&](int index, int) {
            float y = -1;
            for (BlockSprite* b : layer->m_blocks) {
                if (b->getBlockVectorNum() == index) y = b->getPositionY();
            }
            out.landings.push_back({index, layer->m_songTime, previousClock, y});
        };
        layer->setObserver(observer);
        layer->setOverGameCallback([&](engine::Ref*) {
            over = true;
            out.passed = layer->m_passedCount;
            out.blocks = layer->m_blockCount;
        });
        scene()->addChild(layer);
        step(0);
        out.baseY = layer->m_baseY;

        // The longest run of held blocks each starting where the one before ends.
        const float unit = 30.0f / layer->m_songBpm;
        int chain = 0;
        for (size_t i = 0; i + 1 < layer->m_blockAttributes.size(); ++i) {
            BlockAttribute* a = layer->m_blockAttributes[i];
            const bool held = a->getBlockLength() > 1;
            const float end = a->getBlockTime() + a->getBlockLength() * unit;
            chain = held && std::abs(layer->m_blockAttributes[i + 1]->getBlockTime() - end) < 1e-3f ? chain + 1 : 0;
            out.longestChain = std::max(out.longestChain, chain);
        }

        Autoplay player(director->getOpenGLView());
        out.frame = static_cast<float>(director->getAnimationInterval());
        for (int i = 0; i < 400 * 60 && !over; ++i) {
            previousClock = layer->m_songTime;
            const bool running = !layer->m_isNotStarted && !layer->m_isPaused && !layer->m_isStopped;
            director->mainLoop(out.frame);
            if (running && layer->m_songTime != static_cast<float>(++out.runFrames / 60.0)) ++out.inexactFrames;
            player.tick();
        }
        player.release();
        EXPECT_TRUE(over) << "song " << songId << " did not end";
        return out;
    }

    void expectOnTheBeat(int songId, const Outcome& out) {
        GameData* data = GameData::getInstance();
        std::vector<BlockAttribute*> events = data->getBlockAttributeMap(std::to_string(songId));
        ASSERT_EQ(static_cast<int>(out.landings.size()), out.blocks) << "song " << songId;
        EXPECT_EQ(out.passed, out.blocks) << "song " << songId;
        int late = 0, early = 0, sunk = 0;
        for (const Landing& l : out.landings) {
            const float beat = events[static_cast<size_t>(l.index)]->getBlockTime();
            if (l.clock < beat) ++early;
            if (l.previousClock >= beat) ++late;
            // The pillar stands on the line (or has scrolled for at most the frame it landed a hair early).
            if (l.blockY < out.baseY - engine::Director::getInstance()->getVisibleSize().height * out.frame - 0.5f ||
                l.blockY > out.baseY + 0.5f)
                ++sunk;
        }
        EXPECT_GT(out.runFrames, 60 * 60) << "song " << songId;
        EXPECT_EQ(out.inexactFrames, 0) << "song " << songId;
        EXPECT_EQ(early, 0) << "song " << songId;
        EXPECT_EQ(late, 0) << "song " << songId;
        EXPECT_EQ(sunk, 0) << "song " << songId;
    }
};

TEST_F(LandingTimingTest, NormalModeLandsInTheFirstFrameAtOrAfterEveryBeat) {
    Outcome out = play(20004);
    expectOnTheBeat(20004, out);
}

TEST_F(LandingTimingTest, LongModeStaysOnTheBeatThroughChainsOfHeldBlocks) {
    Outcome out = play(20002);
    // Without this the test could pass on a song that has no chains and so proves nothing about
    // them.
    EXPECT_GE(out.longestChain, 3) << "the song should carry a chain of held blocks";
    expectOnTheBeat(20002, out);
}

}  // namespace
