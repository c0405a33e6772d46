// The run clock. On its own: exact whole frames on the fixed step, and against music that plays on by wall
// time, a clock that stays close at any frame rate and closes any gap (a stall, a jump of the music) to
// within a frame in half a second, gently while the gap is small. In a run against live music: it starts
// with the music, keeps time at a slow frame rate, and judges every landing a big step passes over.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RunFixture.h"
#include "data/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Random.h"
#include "gameplay/RunClock.h"
#include "host/desktop/Autoplay.h"

namespace {

constexpr double kInterval = 1.0 / 60;

// A real-time frame loop: the music plays on by each frame's wall time; the clock is handed that time as
// the Director hands it (capped at a quarter second), steers, and advances by the step.
struct Loop {
    RunClock clock;
    double music = 0;
    double worstGap = 0;  // after each step

    float frame(double wall, double musicJump = 0) {
        music += wall + musicJump;
        const float step = clock.steer(static_cast<float>(std::min(wall, 0.25)), music);
        clock.advance(step, kInterval);
        worstGap = std::max(worstGap, gap());
        return step;
    }
    double gap() const { return std::abs(music - clock.seconds()); }
};

// A loaded machine's frames: within 30 % of the rate's interval, repeatable.
double jittered(double interval, int frame) {
    return interval * (1.0 + 0.3 * std::sin(static_cast<double>(frame) * 2.39996));
}

TEST(RunClock, TheFixedStepCountsExactFrames) {
    RunClock clock;
    const float frame = static_cast<float>(kInterval);
    for (int i = 1; i <= 2 * 60 * 60; ++i) {
        clock.advance(frame, kInterval);
        ASSERT_EQ(static_cast<float>(clock.seconds()), static_cast<float>(i / 60.0)) << "frame " << i;
    }
    EXPECT_EQ(clock.seconds(), 120.0) << "two minutes of frames are two minutes";
}

TEST(RunClock, ASlowFrameRateKeepsTimeForAWholeSong) {
    for (const double fps : {10.0, 12.0, 18.0, 25.0}) {
        SCOPED_TRACE(fps);
        Loop loop;
        loop.clock.startWithMusic();
        for (int i = 0; i < static_cast<int>(150 * fps); ++i) loop.frame(jittered(1 / fps, i));
        EXPECT_LE(loop.worstGap, 1 / fps) << "never a frame off the music";
        EXPECT_LT(loop.gap(), 0.002);
    }
}

TEST(RunClock, EveryGapClosesToWithinAFrameInHalfASecondAtAnyRate) {
    struct Case {
        double fps, stall, musicJump;
    } cases[] = {
        {10, 0.5, 0}, {12, 2.0, 0}, {12, 0, 0.3},  {12, 0, -0.3},  {30, 10.0, 0}, {60, 0.3, 0},
        {60, 2.0, 0}, {60, 0, 0.5}, {60, 0, -0.3}, {60, 0, -0.08}, {144, 1.0, 0}, {144, 0, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, stall " << c.stall << " s, music jump " << c.musicJump);
        Loop loop;
        loop.clock.startWithMusic();
        for (int i = 0; i < static_cast<int>(2 * c.fps); ++i) loop.frame(1 / c.fps);
        loop.frame(c.stall > 0 ? c.stall : 1 / c.fps, c.musicJump);
        double waited = 0;
        while (loop.gap() > 1 / c.fps && waited < 5) {
            loop.frame(1 / c.fps);
            waited += 1 / c.fps;
        }
        EXPECT_LE(waited, 0.5 + 1e-9) << "gap left " << loop.gap();
    }
}

TEST(RunClock, SmallGapsAreSteeredWithoutAVisibleJump) {
    for (const double jump : {0.0, 0.05, -0.05, 0.09}) {
        SCOPED_TRACE(jump);
        Loop loop;
        loop.clock.startWithMusic();
        for (int i = 0; i < 600; ++i) {
            const double wall = jittered(kInterval, i);
            // The position as read wavers by a few milliseconds around the music's own time.
            const float step = loop.frame(wall, (i == 300 ? jump : 0) + 0.003 * std::sin(i * 0.7) * (i % 2 ? 1 : -1));
            if (i == 0) continue;
            EXPECT_GE(step, 0.5 * std::min(wall, 0.25) - 1e-6) << "frame " << i;
            EXPECT_LE(step, 2 * std::min(wall, 0.25) + 1e-6) << "frame " << i;
        }
        EXPECT_LT(loop.gap(), 0.01);
    }
}

// ---------------------------------------------------------------------------------------------------

// Plays "in real time": the test moves the position as a sound device would.
class LiveAudio : public engine::NullAudioBackend {
public:
    bool hasPlayClock() const override { return true; }
    float getMusicPosition() const override { return isBackgroundMusicPlaying() ? position : 0.0f; }
    void setMusicPosition(float seconds) override {
        NullAudioBackend::setMusicPosition(seconds);
        position = seconds;
    }
    float position = 0;
};

class RunClockTest : public RunFixture {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        RunFixture::SetUp();
        auto backend = std::make_unique<LiveAudio>();
        live = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        // A run whose first pillars the resting ball lands on: it plays on through every case here.
        engine::Random::shared().seed(5);
        makeRun(evenEvents(200, 1.0f, 0.5f));
        step(0);
    }

    /// One frame of a real-time loop that took `wall` seconds: the music plays on by that much, the
    /// Director is handed its capped frame time. Answers how far the run clock moved.
    float frame(float wall) {
        const float before = layer->m_songTime;
        if (live->isBackgroundMusicPlaying()) live->position += wall;
        engine::Director::getInstance()->mainLoop(std::min(wall, 0.25f));
        if (player) player->tick();
        return layer->m_songTime - before;
    }

    /// Lets the built-in player press and steer after every frame.
    void playWithAutoplay() {
        player = std::make_unique<Autoplay>(engine::Director::getInstance()->getOpenGLView());
        frame(kFrame);
        frame(kFrame);
        ASSERT_FALSE(layer->m_isNotStarted);
    }
    void TearDown() override {
        if (player) player->release();
        player.reset();
        RunFixture::TearDown();
    }

    LiveAudio* live = nullptr;
    std::unique_ptr<Autoplay> player;
};

TEST_F(RunClockTest, StartsWithTheMusicNotWithTheLongStartingFrame) {
    tap({360, 300});
    ASSERT_FALSE(layer->m_isPaused);
    // Starting took long (decoding the song): the frame is 0.12 s, but the music has only just begun.
    live->position = 0.004f;
    engine::Director::getInstance()->mainLoop(0.12f);
    EXPECT_NEAR(layer->m_songTime, live->position, 1e-4f);
    for (int i = 0; i < 60; ++i) frame(kFrame);
    EXPECT_NEAR(layer->m_songTime, live->position, 0.002f);
}

TEST_F(RunClockTest, AtTwelveFramesASecondEveryLandingFallsOnTheMusic) {
    constexpr double kSlow = 1.0 / 12;
    struct Judged {
        int index, judgement;
        float music;
    };
    std::vector<Judged> judged;
    HomeLayer::Observer observer;
    observer.onJudge = [&](int index, int judgement) { judged.push_back({index, judgement, live->position}); };
    layer->setObserver(observer);
    playWithAutoplay();
    for (int i = 0; i < 30 * 12; ++i) frame(static_cast<float>(jittered(kSlow, i)));

    EXPECT_LE(layer->getWorstAvDrift(), kSlow);
    EXPECT_NEAR(layer->m_songTime, live->position, 0.005f) << "thirty seconds on, still with the music";
    ASSERT_GT(judged.size(), 50u);
    for (size_t i = 0; i < judged.size(); ++i) {
        const float beat = layer->m_blockAttributes[static_cast<size_t>(judged[i].index)]->getBlockTime();
        SCOPED_TRACE(testing::Message() << "landing " << judged[i].index << " at music " << judged[i].music);
        EXPECT_EQ(judged[i].index, static_cast<int>(i));
        EXPECT_NE(judged[i].judgement, 2) << "autoplay passes every block";
        // Judged in the first frame whose clock reaches the beat: after it, by less than a frame.
        EXPECT_GE(judged[i].music, beat - 0.005f);
        EXPECT_LE(judged[i].music, beat + 1.3 * kSlow + 0.005);
    }
}

TEST_F(RunClockTest, AfterAStallTheClockCatchesUpAndJudgesEveryLandingItPassed) {
    std::vector<int> judged;
    HomeLayer::Observer observer;
    observer.onJudge = [&](int index, int judgement) {
        judged.push_back(index);
        EXPECT_NE(judgement, 2) << "landing " << index;
    };
    layer->setObserver(observer);
    playWithAutoplay();
    for (int i = 0; i < 3 * 60; ++i) frame(kFrame);
    // Nobody steers during a stall: the pillars it passes over lie under the ball, so each landing passes.
    for (BlockSprite* block : layer->m_blocks) {
        if (block->getIsHit() != 0) continue;
        block->setPositionX(block->getPositionX() + Autoplay::ballReference(ball()) - Autoplay::blockReference(block));
    }
    const size_t before = judged.size();
    const int passedBefore = layer->m_passedCount;

    frame(1.3f);  // the main thread stalled; the music did not
    const int due = static_cast<int>(std::floor((layer->m_songTime - 1.0f) / 0.5f)) + 1;
    ASSERT_GE(due - static_cast<int>(before), 2) << "the stall passed over several beats";
    ASSERT_EQ(static_cast<int>(judged.size()), due) << "every beat the clock passed is judged, none lost";
    for (size_t i = 0; i < judged.size(); ++i) EXPECT_EQ(judged[i], static_cast<int>(i));
    EXPECT_EQ(layer->m_passedCount, passedBefore + due - static_cast<int>(before));

    int frames = 0;
    while (std::abs(live->position - layer->m_songTime) > kFrame && frames < 120) {
        frame(kFrame);
        ++frames;
    }
    EXPECT_LE(static_cast<float>(frames) * kFrame, 0.5f) << "back within a frame of the music in half a second";
    EXPECT_FALSE(layer->m_isStopped);
}

TEST_F(RunClockTest, TheAudioOffsetSettingMovesTheRunBehindTheMusicAsPlayed) {
    GameData::getInstance()->setAudioOffsetMs(40);
    tap({360, 300});
    for (int i = 0; i < 120; ++i) frame(kFrame);
    EXPECT_NEAR(live->position - layer->m_songTime, 0.040f, 0.002f) << "the sound reaches the ears 40 ms late";
}

TEST_F(RunClockTest, WithoutALiveClockTheRunCountsFrames) {
    engine::AudioEngine::getInstance()->useNullBackend();
    tap({360, 300});
    for (int i = 1; i <= 90; ++i) {
        engine::Director::getInstance()->mainLoop(kFrame);
        ASSERT_EQ(layer->m_songTime, static_cast<float>(i / 60.0)) << "frame " << i;
    }
    EXPECT_LT(layer->getWorstAvDrift(), 0) << "nothing to measure";
}

}  // namespace
