// Whole runs of real catalogue songs on the fixed step: the timeline is deterministic, autoplay lands
// every block perfectly, and a player who lets go is offered a revival that works both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "RunFixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "host/desktop/Autoplay.h"
#include "platform/HostCallbacks.h"
#include "screens/GameReliveDialog.h"

namespace {

// FNV-1a over the raw bytes of each timeline entry.
struct TimelineHash {
    uint64_t value = 1469598103934665603ull;
    // Each byte is xored in before the multiply, so the value depends on order: the same events
    // judged in another sequence give another hash. Unsigned overflow simply wraps.
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    // One entry is a tag and two floats. The tag keeps equal numbers from different events apart,
    // and the raw bits are hashed, so a float that differs in its last bit changes the result.
    void add(int tag, float a, float b) {
        add(&tag, sizeof tag);
        add(&a, sizeof a);
        add(&b, sizeof b);
    }
};

class WholeRunTest : public GameTestFixture {
protected:
    struct Outcome {
        uint64_t hash = 0;
        // A `passed` of -1 marks a run whose over callback never came, which a run that passed
        // nothing would otherwise resemble.
        int passed = -1, blocks = 0, stars = 0, diamonds = 0;
        // Counted from the judgement callbacks, independently of `tally`, so the two can be
        // checked against each other.
        int perfects = 0;
        RunTally tally;
        bool over = false;
        bool completeShown = false;  // the "Song complete" moment came before the over callback
    };

    /// Plays `songId` from a fresh scene and seed, with autoplay on, until the over callback (or 400 s).
    Outcome playThrough(int songId, uint32_t seed) {
        engine::Director* director = engine::Director::getInstance();
        director->replaceScene(engine::Scene::create());
        step(0);
        // The generator is shared by the whole process and carries on from the previous run.
        // Seeding before the layer is created puts the draws made while building it under the seed
        // too.
        engine::Random::shared().seed(seed);
        GameData::getInstance()->setCurSong(songId);
        HomeLayer* layer = HomeLayer::create();
        layer->setName("mHomeLayer");
        Outcome outcome;
        TimelineHash hash;
        HomeLayer::Observer observer;
        // A spawn has four values to record and an entry holds two, hence two entries with tags 1
        // and 2.
        observer.onSpawn = [&](const BlockSprite& b, float lead) {
            hash.add(1, b.getPositionX(), b.getBlockPosY());
            hash.add(2, lead, static_cast<float>(b.getBlockVectorNum()));
        };
        observer.onJump = [&](int index, float dt) { hash.add(3, static_cast<float>(index), dt); };
        observer.onJudge = [&](int index, int judgement) {
            hash.add(4, static_cast<float>(index), static_cast<float>(judgement));
            if (judgement == 0) ++outcome.perfects;
        };
        layer->setObserver(observer);
        // The counters are copied while the callback runs, so the outcome holds what the layer had
        // at that moment. Setting `over` also ends the frame loop below.
        layer->setOverGameCallback([&](engine::Ref*) {
            outcome.over = true;
            outcome.passed = layer->m_passedCount;
            outcome.blocks = layer->m_blockCount;
            outcome.stars = layer->m_starCount;
            outcome.diamonds = layer->m_diamondCount;
            outcome.tally = layer->getTally();
        });
        scene()->addChild(layer);
        step(0);

        Autoplay player(director->getOpenGLView());
        // Every frame gets this same step, whatever time the machine really needs, so the timeline
        // does not depend on its speed.
        const float frame = static_cast<float>(director->getAnimationInterval());
        // The limit is 24000 frames. A run that reaches it returns with `over` still false, which
        // the callers assert on.
        for (int i = 0; i < 400 * 60 && !outcome.over; ++i) {
            director->mainLoop(frame);
            // The player ticks after the frame and so reacts to the state that frame left. Moving
            // the tick before it would shift its touches against the timeline.
            player.tick();
            // `over` is tested again because the callback may have fired inside this very frame; a
            // message first seen then would not count as shown before it.
            if (!outcome.over && layer->getChildByName("mSongComplete")) outcome.completeShown = true;
        }
        player.release();
        outcome.hash = hash.value;
        return outcome;
    }
};

TEST_F(WholeRunTest, FixedSeedAndStepGiveTheSameTimeline) {
    Outcome first = playThrough(20004, 7);
    Outcome second = playThrough(20004, 7);
    // Two runs that recorded nothing would both keep the hash's starting value and compare equal,
    // so the run must first be known to have finished.
    ASSERT_TRUE(first.over);
    EXPECT_EQ(first.hash, second.hash);
    // The golden value: a change to spawning, jumps, judgement, the beatmap of 20004, the asset sizes
    // that place the reference points, or the order of the run's random draws shows up here. Update it
    // only for a change meant to alter the timeline.
    EXPECT_EQ(first.hash, 14522969957444148775ull) << "timeline of song 20004 with seed 7 changed";
    Outcome other = playThrough(20004, 8);
    EXPECT_NE(first.hash, other.hash) << "the seed must reach the spawner";
}

TEST_F(WholeRunTest, AutoplayLandsEveryBlockPerfectly) {
    Outcome run = playThrough(20004, 1);
    ASSERT_TRUE(run.over);
    // Guards the equalities below, which a song with no blocks could meet with zeros.
    EXPECT_GT(run.blocks, 10);
    EXPECT_EQ(run.passed, run.blocks);
    EXPECT_EQ(run.perfects, run.blocks);
    EXPECT_EQ(run.stars, 3);
    EXPECT_EQ(run.diamonds, 5);
    EXPECT_EQ(run.tally.getPerfect(), run.perfects) << "the run counts the judgements it made";
    EXPECT_EQ(run.tally.getGood(), 0);
    EXPECT_EQ(run.tally.getMiss(), 0);
    EXPECT_EQ(run.tally.getLongestStreak(), run.blocks);
    EXPECT_TRUE(run.tally.isFullCombo(run.passed, run.blocks));
    EXPECT_EQ(run.tally.accuracyPermille(run.blocks), 1000);
    EXPECT_TRUE(run.completeShown);
}

// ---------------------------------------------------------------------------------------------------

class RevivalTest : public RunFixture {
protected:
    // At the default 120 bpm a unit is 30 / 120 = 0.25 s, so three units last 0.75 s, exactly the
    // gap between events. The beats fall at 1.0, 1.75, 2.5 s and so on.
    void SetUp() override {
        RunFixture::SetUp();
        // Blocks alternate sides far from the ball's start, so the first one off the middle is missed.
        makeRun(evenEvents(30, 1.0f, 0.75f, 3));
        layer->setOverGameCallback([this](engine::Ref*) { result = layer->m_passedCount; });
        step(0);
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->handleTouchBegin(1, {360, 300});
        view->handleTouchEnd(1, {360, 300});
        // Run until the first miss halts play.
        for (int i = 0; i < 60 * 30 && !layer->m_isStopped; ++i) step(1.0f / 60);
        // The loop allows 1800 frames, 30 s, while the last beat is at 1.0 + 29 * 0.75 = 22.75 s.
        // A run in which nothing is missed therefore fails here, before any test body relies on
        // the miss.
        ASSERT_TRUE(layer->m_isStopped);
        missedAt = layer->m_passedCount;
        songTimeAtMiss = layer->m_songTime;
    }
    // Looks the dialog up by type among the scene's direct children on each call, so tests hold no
    // pointer across a step that may remove it. Null means no dialog is up.
    GameReliveDialog* dialog() const {
        for (engine::Node* child : scene()->getChildren()) {
            if (auto* d = dynamic_cast<GameReliveDialog*>(child)) return d;
        }
        return nullptr;
    }
    // Presses a button of whichever panel is showing; both panels have a "noBtn", so the panel
    // must be picked first. A failed assertion here leaves this helper but not the calling test.
    void press(const char* path) {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        engine::Node* panel = d->getChildByName(d->isLastChanceShown() ? "topPNG1" : "topPNG");
        engine::Node* button = panel ? panel->getChildByName(path) : nullptr;
        ASSERT_NE(button, nullptr) << path;
        step(2.5f);  // buttons pop in
        // The centre is converted after the wait, since a button still popping in could give a
        // different point.
        tap(button->convertToWorldSpace(
            engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
        step(0.1f);
    }
    int result = -1;
    int missedAt = 0;
    float songTimeAtMiss = 0;
};

TEST_F(RevivalTest, DialogComesOneSecondAfterTheMissAndDecliningTwiceEndsTheRun) {
    // The two steps bracket the delay: nothing at 0.9 s, the dialog at 1.05 s.
    step(0.9f);
    EXPECT_EQ(dialog(), nullptr);
    step(0.15f);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getLocalZOrder(), 1000);
    tap({360, 900});
    EXPECT_TRUE(layer->m_isStopped) << "touches do not reach the run";
    press("noBtn");
    EXPECT_TRUE(dialog()->isLastChanceShown());
    press("noBtn");
    step(0.1f);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(result, missedAt) << "the score counts up to the missed block, not the block itself";
    EXPECT_EQ(layer->getChildByName("mSongComplete"), nullptr) << "a run that ends early completes no song";
    EXPECT_EQ(layer->getChildByName("mResumePrompt"), nullptr) << "nor waits for a touch";
}

TEST_F(RevivalTest, WatchingTheVideoCountsTheMissedBlockAndTheNextTouchResumesOnTheBeat) {
    step(1.1f);
    press("videoBtn");
    // Plays the host's part by reporting the video as watched. The step that follows gives the
    // dialog's poll time to read it.
    GameData::getInstance()->setVideoCallbackNum(3, false);
    step(0.6f);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(layer->m_isStopped);
    EXPECT_EQ(layer->m_passedCount, missedAt + 1);
    EXPECT_FLOAT_EQ(layer->m_songTime, songTimeAtMiss) << "the clock waits for the next touch";

    // The index already stands one past the jump prepared at the revival, so one less names the
    // landing that the next touch sets going.
    const int nextJump = layer->m_jumpIndex - 1;
    const float beat = layer->m_blockAttributes[nextJump]->getBlockTime();
    int judgedAt = -1;
    HomeLayer::Observer observer;
    observer.onJudge = [&](int index, int) {
        // Adding a half rounds to the nearest frame: a time of 2.5 s gives 150.5 and so 150, where
        // a float just under 2.5 would otherwise truncate to 149.
        if (index == nextJump) judgedAt = static_cast<int>(layer->m_songTime * 60 + 0.5f);
    };
    layer->setObserver(observer);
    // No host answers the video request here, so its touch blocker stays up until its own time-out.
    for (int i = 0; i < 12 * 60 && scene()->getChildByName("mProgressTouchDialog"); ++i) step(1.0f / 60);
    EXPECT_FLOAT_EQ(layer->m_songTime, songTimeAtMiss);
    tap({360, 300});
    EXPECT_FALSE(layer->m_isPaused);
    // Runs from the halted song time to 0.1 s past the beat, enough for the landing to be judged.
    step(beat - songTimeAtMiss + 0.1f);
    EXPECT_NEAR(static_cast<float>(judgedAt) / 60, beat, 1.5f / 60) << "the prepared jump lands on its beat";
}

}  // namespace

namespace {

int childrenNamed(engine::Node* parent, const std::string& name) {
    int n = 0;
    for (engine::Node* child : parent->getChildren()) n += child->getName() == name;
    return n;
}

// Counts recorded calls by name. Callers compare counts from before and after, because setting up
// a run may already have made such calls.
int callsNamed(const engine::NullAudioBackend* audio, const std::string& name) {
    int n = 0;
    for (const auto& call : audio->getCalls()) n += call.name == name;
    return n;
}

// The rewarded video's placeholder is a scene pushed over the run's: the run must come back as it left.
TEST_F(RevivalTest, AVideoSceneCoveringTheRunLeavesItAsItWas) {
    step(1.1f);
    press("videoBtn");
    const int stops = callsNamed(audio(), "stopBackgroundMusic");
    engine::Director* director = engine::Director::getInstance();
    engine::Node* ballNode = ball();
    director->pushScene(engine::Scene::create());
    step(3.0f);
    // Confirms that the cover took effect; without it the checks below would prove nothing.
    EXPECT_FALSE(layer->isRunning());
    // The report arrives while the run is covered, so the dialog has to pick it up after the scene
    // is popped.
    GameData::getInstance()->setVideoCallbackNum(3, false);  // watched to the end
    director->popScene();
    step(0.6f);

    EXPECT_EQ(dialog(), nullptr) << "the dialog's video poll survived the cover and read the reward";
    EXPECT_FALSE(layer->m_isStopped);
    EXPECT_EQ(layer->m_passedCount, missedAt + 1) << "revived, not rebuilt";
    EXPECT_EQ(childrenNamed(layer, "mBg"), 1) << "the view is built once";
    EXPECT_EQ(childrenNamed(layer, "mCrosshair"), 1);
    EXPECT_FALSE(layer->m_isNotStarted);
    EXPECT_EQ(callsNamed(audio(), "stopBackgroundMusic"), stops) << "covering the run pauses its music";
    // The clock and the ball's actions are held separately. If the actions ran on while the clock
    // waited, the ball would land ahead of its beat.
    EXPECT_TRUE(director->getActionManager()->isTargetPaused(ballNode)) << "the prepared jump waits";
    EXPECT_FLOAT_EQ(layer->m_songTime, songTimeAtMiss);

    const int nextJump = layer->m_jumpIndex - 1;
    const float beat = layer->m_blockAttributes[nextJump]->getBlockTime();
    float judgedAt = -1;
    HomeLayer::Observer observer;
    observer.onJudge = [&](int index, int) {
        if (index == nextJump) judgedAt = layer->m_songTime;
    };
    layer->setObserver(observer);
    for (int i = 0; i < 12 * 60 && scene()->getChildByName("mProgressTouchDialog"); ++i) step(1.0f / 60);
    tap({360, 300});
    // Steps one frame at a time and stops at the judgement, giving up after 3 s with `judgedAt`
    // still -1.
    for (int i = 0; i < 60 * 3 && judgedAt < 0; ++i) step(1.0f / 60);
    EXPECT_GE(judgedAt, beat);
    // One frame earlier the clock had not reached the beat: for a beat at 2.5 s the judgement must
    // fall from 2.5 up to about 2.517 s.
    EXPECT_LT(judgedAt - 1.0f / 60, beat) << "the prepared jump lands in the frame of its beat";
}

class InterstitialTest : public RunFixture {};

// Game overs 3 and 6 show an interstitial, a scene pushed over the run's before its result is read.
TEST_F(InterstitialTest, ThreeGameOversInARowKeepEveryResult) {
    const std::string library = "cn/vantoral/toolkit/FunctionLibrary";
    fakeHost(library, "isFullAdFinished", "()Z", true);
    fakeHost(library, "doRequestFullAd", "()V");
    fakeHost(library, "doShowFullAd", "(Ljava/lang/String;)V",
             [](const std::vector<engine::HostBridge::Value>&) -> engine::HostBridge::Value {
                 // The scene is pushed inside the host call itself, so the run is covered while
                 // its game over is still being handled.
                 engine::Director::getInstance()->pushScene(engine::Scene::create());
                 return {};
             });
    for (int run = 1; run <= 3; ++run) {
        // Each pass builds a new layer, so the count of game overs that triggers the interstitial
        // has to outlive the layer.
        if (layer) layer->removeFromParent();
        makeRun(evenEvents(30, 1.0f, 0.5f));
        // `reported` starts at -1 so that a callback that never came cannot pass for a result of
        // zeros.
        struct {
            int passed, blocks, stars, diamonds;
        } atOver{}, reported{-1, -1, -1, -1};
        layer->setOverGameCallback([&](engine::Ref*) {
            reported = {layer->m_passedCount, layer->m_blockCount, layer->m_starCount, layer->m_diamondCount};
        });
        step(0);
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->handleTouchBegin(1, {360, 300});
        view->handleTouchEnd(1, {360, 300});
        // The beats are at 1.0 and 1.5 s, so 1.2 s lies between the first landing and the second.
        step(1.2f);  // the first block lies under the ball: one landing, so the result is not all zeros
        layer->onBackCallback(nullptr);  // the pause panel's end button
        // Read before any further step, as the reference for what the callback must report later.
        atOver = {layer->m_passedCount, layer->m_blockCount, layer->m_starCount, layer->m_diamondCount};
        if (run == 3) {
            EXPECT_EQ(hostCallCount("doShowFullAd"), 1) << "the third game over shows the interstitial";
            step(3.0f);  // the placeholder plays
            EXPECT_EQ(reported.passed, -1) << "the result waits for the interstitial";
            // The run's scene is back on top before the host reports the interstitial closed, and
            // the result is expected after that.
            engine::Director::getInstance()->popScene();
            step(0.1f);
            Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
        }
        step(1.0f);
        EXPECT_EQ(reported.passed, atOver.passed) << "run " << run;
        EXPECT_EQ(reported.blocks, atOver.blocks) << "run " << run;
        // The block count is the song's total, not the number reached: 30 events, although the run
        // ended after its first landing.
        EXPECT_EQ(reported.blocks, 30) << "run " << run;
        EXPECT_EQ(reported.stars, atOver.stars) << "run " << run;
        EXPECT_EQ(reported.diamonds, atOver.diamonds) << "run " << run;
        EXPECT_EQ(childrenNamed(layer, "mBg"), 1) << "run " << run;
    }
}

}  // namespace
