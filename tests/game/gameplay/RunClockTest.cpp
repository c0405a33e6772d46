// The run clock against music whose position is live: it starts with the music, follows it through a
// stall of the frame loop without jumping, and stays exactly the frame sum on the null back end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RunFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/services/AppConfig.h"

namespace {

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
        return layer->m_songTime - before;
    }

    LiveAudio* live = nullptr;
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

TEST_F(RunClockTest, AStallIsCaughtUpWithinHalfASecondWithoutJumps) {
    tap({360, 300});
    for (int i = 0; i < 120; ++i) frame(kFrame);
    ASSERT_NEAR(layer->m_songTime, live->position, 0.002f);

    float step = frame(0.5f);  // the frame loop slept half a second
    EXPECT_LE(step, 2 * kFrame + 1e-5f) << "no jump of more than one frame";
    int frames = 0;
    while (std::abs(live->position - layer->m_songTime) > kFrame && frames < 120) {
        step = frame(kFrame);
        EXPECT_LE(step, 2 * kFrame + 1e-5f) << "frame " << frames;
        EXPECT_GE(step, 0);
        ++frames;
    }
    EXPECT_LE(static_cast<float>(frames) * kFrame, 0.5f) << "back within a frame of the music in half a second";
    for (int i = 0; i < 60; ++i) frame(kFrame);
    EXPECT_NEAR(layer->m_songTime, live->position, 0.003f);
    EXPECT_GT(layer->getWorstAvDrift(), 0.4f) << "the stall is what the worst drift reports";
}

TEST_F(RunClockTest, TheAudioOffsetSettingMovesTheRunBehindTheMusicAsPlayed) {
    engine::AppConfig::set("audio_offset_ms", "40");
    tap({360, 300});
    for (int i = 0; i < 120; ++i) frame(kFrame);
    EXPECT_NEAR(live->position - layer->m_songTime, 0.040f, 0.002f) << "the sound reaches the ears 40 ms late";
    engine::AppConfig::set("audio_offset_ms", "");
}

TEST_F(RunClockTest, WithoutALiveClockTheRunIsTheFrameSum) {
    engine::AudioEngine::getInstance()->useNullBackend();
    tap({360, 300});
    float sum = 0;
    for (int i = 0; i < 90; ++i) {
        engine::Director::getInstance()->mainLoop(kFrame);
        sum += kFrame;
    }
    EXPECT_EQ(layer->m_songTime, sum) << "every frame after the start, unchanged";
    EXPECT_LT(layer->getWorstAvDrift(), 0) << "nothing to measure";
}

}  // namespace
