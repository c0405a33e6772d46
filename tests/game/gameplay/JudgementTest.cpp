/*
 * Exercises the running layer at three levels: how a landing is judged and scored, how long mode
 * spends lives and times held blocks, and how a run pauses and continues. The fixtures build a run
 * of evenly spaced events in SetUp, so the tests start from a fresh layer. Landing tests place a
 * block and the ball by hand, call isCollsion directly and read the layer's fields afterwards.
 * Pause tests instead begin with a finger held on the view and a second already played, then act
 * through touches, keys, callbacks or the app's return to the foreground. Sounds and host calls
 * are checked through recorded calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RunFixture.h"
#include "app/GameApplication.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/GLView.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Label.h"
#include "gui/xomUiHelper.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CPlatformDelegate.h"

namespace {

class JudgementTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        makeRun(evenEvents(100, 1.0f, 0.5f));
        step(0);
    }
    // Judges one landing without playing up to it and reads the result from m_lastJudgement, not
    // from the return value: 0 is perfect, 1 good, 2 a miss. A miss in this mode halts the run, so
    // m_isStopped is cleared first to let several landings be judged in one test.
    int judge(float offset, float spWidth) {
        BlockSprite* block = addJudgedBlock(W() / 2, spWidth);
        placeBallAt(block, offset);
        layer->m_isStopped = false;
        layer->isCollsion(block, ball());
        return layer->m_lastJudgement;
    }
    // The named animation must already be on the layer, since it is dereferenced at once; only a
    // missing label gives the empty string.
    std::string streakShown(const char* armature) const {
        auto* label = layer->getChildByName(armature)->getChildByName<engine::Label*>("mCoutShow");
        return label ? label->getString() : "";
    }
};

TEST_F(JudgementTest, PerfectWithin68GoodWithinHalfTheZone) {
    struct Case {
        float offset, spWidth;
        int judgement;
    };
    // Perfect is tested first, at 68 either way whatever the zone. Good then reaches half the
    // zone: for 393 that is 196.5, so 196 is good and 197.5 a miss. A zone of 130 ends at 65,
    // inside the perfect range, so 66 is still perfect and 68.5 goes straight to a miss.
    const Case cases[] = {
        {0, 393, 0},      {68, 393, 0},    {-68, 393, 0}, {68.5f, 393, 1}, {-68.5f, 393, 1}, {196, 393, 1},
        {197.5f, 393, 2}, {68.5f, 130, 2}, {66, 130, 0},  {60, 0, 0},      {69, 0, 2},  // no "sp": a zone of 100,
                                                                                        // inside the perfect one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judge(c.offset, c.spWidth), c.judgement) << "offset " << c.offset << ", zone " << c.spWidth;
    }
    EXPECT_FALSE(layer->isCollsion(nullptr, ball()));
}

TEST_F(JudgementTest, StreakCountsEqualJudgementsAndShowsOnTheAnimation) {
    judge(0, 393);
    EXPECT_EQ(layer->m_streakCount, 1);
    EXPECT_EQ(streakShown("perfect"), "1");
    EXPECT_TRUE(layer->getChildByName("perfect")->isVisible());
    judge(100, 393);
    // Offset 100 is good, which differs from the perfect before it, so the streak starts again at
    // 1 instead of growing to 2. The next landing, at -100, is good as well and makes it 2: the
    // side does not matter.
    EXPECT_EQ(layer->m_streakCount, 1);
    judge(-100, 393);
    EXPECT_EQ(layer->m_streakCount, 2);
    EXPECT_EQ(streakShown("great"), "2");
    // The layer shows one judgement at a time, so the earlier animation must be hidden once
    // another takes over.
    EXPECT_FALSE(layer->getChildByName("perfect")->isVisible());
}

TEST_F(JudgementTest, DiamondCountsOnlyOnAPerfectLanding) {
    // Offset 100 is a good landing and 0 a perfect one. Both blocks carry a diamond, so a total of
    // 1 means that one of the two landings earned nothing.
    for (float offset : {100.0f, 0.0f}) {
        BlockSprite* block = addJudgedBlock(W() / 2, 393);
        engine::Node* sp1 = engine::Node::create();
        sp1->setName("sp1");
        engine::Node* ding = engine::Node::create();
        ding->setName("ding");
        ding->setTag(666);
        // The diamond has to hang under sp1, and sp1 under the block, before the landing is
        // judged.
        sp1->addChild(ding);
        block->addChild(sp1);
        placeBallAt(block, offset);
        layer->isCollsion(block, ball());
    }
    EXPECT_EQ(layer->m_diamondCount, 1);
}

TEST_F(JudgementTest, MissHaltsAndFlashesOutsideLongMode) {
    layer->onStartGame(nullptr);
    step(0.2f);
    // Drops the calls made while the run started, so that the error sound found below can only
    // come from the miss.
    audio()->clearCalls();
    BlockSprite* block = addJudgedBlock(W() / 2, 393);
    // 300 is well past the 196.5 that a zone of 393 allows on each side.
    placeBallAt(block, 300);
    EXPECT_FALSE(layer->isCollsion(block, ball()));
    EXPECT_TRUE(layer->m_isPaused);
    EXPECT_FALSE(layer->isScheduled("updateBlocks"));
    bool errorPlayed = false;
    for (const auto& line : audio()->getCallLines()) errorPlayed |= line.find("mp3/error.mp3") != std::string::npos;
    EXPECT_TRUE(errorPlayed);
    // The red flash is a fade, so its opacity is read after some frames have run, not right after
    // the miss.
    step(0.3f);
    EXPECT_GT(layer->getChildByName("Red")->getOpacity(), 0);
}

// One star per call, at a third, two thirds and the whole song.
TEST_F(JudgementTest, StarsComeOneAtATime) {
    struct Case {
        int blocks, passed, starsBefore, starsAfter;
    };
    // With 100 blocks, 33 passed is just short of a third and 34 is past it; 67 is past two
    // thirds. The case of 100 passed with no stars yet gives 1, not 3, because a call adds at most
    // one star. The last two rows climb from 1 to 3 over two calls on the same counts.
    const Case cases[] = {{100, 33, 0, 0},  {100, 34, 0, 1}, {100, 67, 1, 2},
                          {100, 100, 0, 1}, {2, 2, 1, 2},    {2, 2, 2, 3}};
    for (const Case& c : cases) {
        layer->m_blockCount = c.blocks;
        layer->m_passedCount = c.passed;
        layer->m_starCount = c.starsBefore;
        layer->addScoredLable();
        EXPECT_EQ(layer->m_starCount, c.starsAfter) << c.passed << " of " << c.blocks;
    }
    // The last case leaves 2 blocks passed but 3 stars, so the text is not the star count.
    EXPECT_EQ(layer->getChildByName<engine::Label*>("scoredLable")->getString(), "2");
}

TEST_F(JudgementTest, GameCallBackRunsOncePerLayer) {
    int calls = 0;
    layer->setOverGameCallback([&](engine::Ref* object) {
        EXPECT_EQ(object, nullptr);
        ++calls;
    });
    layer->GameCallBack();
    layer->GameCallBack();
    layer->onGameOver(0);
    // Lets frames run before counting, so that a callback put off to a later frame would be
    // counted too.
    step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(layer->isVisible());
    // Besides being hidden, the finished layer is moved ten screen widths aside.
    EXPECT_FLOAT_EQ(layer->getPositionX(), 10 * W());
}

// ---------------------------------------------------------------------------------------------------

class LongModeTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        makeRun(evenEvents(20, 1.0f, 0.5f), 120, 5);
        step(0);
    }
    // Hearts are compared by texture pointer, which relies on sprites made from the same image
    // sharing one texture object.
    engine::Texture2D* pictureOf(int tag) const { return layer->getChildByTag<engine::Sprite*>(tag)->getTexture(); }
};

TEST_F(LongModeTest, ThreeHeartsEmptyFromTheRightAndTheLastMissHalts) {
    ASSERT_EQ(layer->m_lives, 3);
    engine::Texture2D* full = pictureOf(300);
    engine::Texture2D* empty = xom_CreateSprite("rondix/yxy_ic_1.png")->getTexture();
    // A miss that still leaves a life returns true and the run goes on; the one that takes the
    // last life returns false.
    const bool expected[] = {true, true, false};
    for (int miss = 0; miss < 3; ++miss) {
        BlockSprite* block = addJudgedBlock(W() / 2, 393);
        placeBallAt(block, 400);
        EXPECT_EQ(layer->isCollsion(block, ball()), expected[miss]) << "miss " << miss + 1;
        // The hearts carry tags 300 to 302 from left to right: miss 0 empties 302, miss 1 empties
        // 301 and miss 2 empties 300, which therefore stays full through the first two.
        EXPECT_EQ(pictureOf(302 - miss), empty);
        if (miss < 2) {
            EXPECT_EQ(pictureOf(300), full);
        }
    }
    EXPECT_EQ(layer->m_lives, 0);
    EXPECT_TRUE(layer->m_isPaused);
}

TEST_F(LongModeTest, HeldBlockBouncesTheBallEverySixHundredthsAndShakesOnOddBounces) {
    CPlatformDelegate::getInstance();
    fakeHost(CAndroidIosDelegate::getFunctionClassPath(), "doShake", "(I)V");
    BlockSprite* block = addJudgedBlock(W() / 2, 393, 0);
    // A hold of 0.5 s holds 8 whole steps of 0.06 s (0.5 / 0.06 is about 8.3), hence k = 8 and
    // seven bounces. The odd ones, 1, 3, 5 and 7, shake the device, which makes the four calls
    // expected below.
    block->setLongBlockNum(0.5f);
    placeBallAt(block, 0);
    layer->m_jumpIndex = 1;
    layer->setSongTime(layer->m_blockAttributes[0]->getBlockTime());  // landing on the beat of event 0
    // Clears whatever the ball was already running, so that the action count below is made up of
    // the bounces alone.
    ball()->stopAllActions();
    EXPECT_TRUE(layer->isCrosshairJumpBlocks());
    EXPECT_EQ(ball()->getNumberOfRunningActions(), 7u) << "k = 8, bounces 1 to 7";
    const int passedBefore = layer->m_passedCount;
    // The hold ends 0.5 s after the beat on the run clock, which the frame update advances.
    auto frames = [this](float seconds) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the float
        // product falls just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            step(1.0f / 60);
            // Called by hand with the same step, so that the run clock keeps pace with the ball's
            // actions.
            layer->updateBlocks(1.0f / 60);
        }
    };
    // 27 frames: past the seventh bounce at 0.42 s but short of the end of the hold at 0.5 s. The
    // 6 frames that follow reach 0.55 s, and the block then counts as passed once.
    frames(0.45f);
    EXPECT_EQ(hostCallCount("doShake"), 4);
    EXPECT_EQ(layer->m_passedCount, passedBefore) << "the hold is not over yet";
    frames(0.1f);
    EXPECT_EQ(layer->m_passedCount, passedBefore + 1);
}

TEST_F(LongModeTest, RevivalPutsTheGlowBackAndItKeepsWobbling) {
    engine::Node* glow = ball()->getChildByName("mCrosshairAc");
    ASSERT_NE(glow, nullptr);
    layer->onReliveConfirmed(nullptr);
    const engine::Vec2 rest = layer->m_glowRestPos;
    EXPECT_EQ(glow->getPosition(), rest);
    float farthest = 0;
    for (int i = 0; i < 120; ++i) {
        step(1.0f / 60);
        const engine::Vec2 p = glow->getPosition();
        EXPECT_LE(std::abs(p.x - rest.x), 20.001f);
        EXPECT_LE(std::abs(p.y - rest.y), 20.001f);
        // Sums the drift on both axes over two seconds. The bounds above would also hold for a
        // glow that stands still, so this is what proves that it moves.
        farthest = std::max(farthest, std::abs(p.x - rest.x) + std::abs(p.y - rest.y));
    }
    EXPECT_GT(farthest, 1.0f) << "the wobble goes on after a revival";
}

// ---------------------------------------------------------------------------------------------------

class PauseTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        makeRun(evenEvents(40, 1.0f, 0.5f));
        step(0);
        // The run plays while a finger is down, so finger 1 stays down and each test begins about
        // one second into the song.
        engine::Director::getInstance()->getOpenGLView()->handleTouchBegin(1, {360, 300});
        step(1.0f);
    }
    void TearDown() override {
        // Lifts the finger before the base teardown, because the view belongs to the Director and
        // not to this fixture. Tests that lifted it themselves simply send the end again.
        engine::Director::getInstance()->getOpenGLView()->handleTouchEnd(1, {360, 300});
        RunFixture::TearDown();
    }
    // Scans all recorded calls and keeps the latest seek, parsed back from its text argument; -1
    // means the music was never sought.
    float lastPosition() const {
        float position = -1;
        for (const auto& call : audio()->getCalls()) {
            if (call.name == "setMusicPosition") position = std::strtof(call.args.at(0).c_str(), nullptr);
        }
        return position;
    }
};

TEST_F(PauseTest, PauseStopsTheClockAndResumeSeeksTheMusic) {
    ASSERT_FALSE(layer->m_isPaused);
    // The finger from SetUp must come up first, so that the touch further down is a new one that
    // can continue the run.
    engine::Director::getInstance()->getOpenGLView()->handleTouchEnd(1, {360, 300});
    layer->onStopGame(nullptr);
    const float stoppedAt = layer->m_songTime;
    EXPECT_NEAR(stoppedAt, 1.0f, 0.05f);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    const float ballY = ball()->getPositionY();
    step(2.0f);
    EXPECT_FLOAT_EQ(layer->m_songTime, stoppedAt);
    EXPECT_FLOAT_EQ(ball()->getPositionY(), ballY);

    engine::Director::getInstance()->getOpenGLView()->handleTouchBegin(1, {360, 300});
    EXPECT_FALSE(layer->m_isPaused);
    // The music is sought to the run clock times 0.9984: a clock of 1.0 s gives 0.9984 s. The
    // tolerance is tight enough to tell this from a seek to the unscaled clock.
    EXPECT_NEAR(lastPosition(), stoppedAt * 0.9984f, 1e-4f);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    step(0.5f);
    EXPECT_NEAR(layer->m_songTime, stoppedAt + 0.5f, 0.02f);
}

TEST_F(PauseTest, TheStillRunSaysTouchToContinueExceptUnderThePanel) {
    // Looks the prompt up afresh at each use, since it comes and goes during the test and a kept
    // pointer could go stale.
    auto prompt = [this] { return layer->getChildByName("mResumePrompt"); };
    ASSERT_NE(layer->getChildByName("mBackBtn"), nullptr);
    EXPECT_TRUE(layer->getChildByName("mBackBtn")->isVisible()) << "a new player's first run can be paused too";
    EXPECT_EQ(prompt(), nullptr);
    layer->onZtCallback(nullptr);
    EXPECT_EQ(prompt(), nullptr) << "the panel says it all";
    layer->onJixuCallback(nullptr);
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getChildByName("mResumeRing")->getPosition(), ball()->getPosition()) << "a ring at the ball";
    step(1.0f);
    EXPECT_NE(prompt(), nullptr) << "until the touch";
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchEnd(1, {360, 300});
    view->handleTouchBegin(1, {360, 300});
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_FALSE(layer->m_isPaused);
}

TEST_F(PauseTest, ReturningFromTheBackgroundPausesTheRunEvenWithSoundOff) {
    GameApplication app;
    GameData::getInstance()->setIsVoiceEnable(false);
    audio()->clearCalls();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(layer->m_isPaused);
    EXPECT_NE(scene()->getChildByName("mBgLayer"), nullptr) << "and says so, with the pause panel";
    EXPECT_FALSE(layer->isScheduled("updateBlocks"));
    for (const auto& line : audio()->getCallLines()) EXPECT_EQ(line.find("resumeBackgroundMusic"), std::string::npos);

    // A run that is over still hears it, and only pauses the music.
    layer->onGameOver(0);
    audio()->clearCalls();
    engine::NotificationCenter::getInstance()->postNotification("StopGame");
    // Compares the whole list, so any further audio call, such as a resume, would fail the test as
    // well.
    EXPECT_EQ(audio()->getCallLines(), (std::vector<std::string>{"pauseBackgroundMusic()"}));
}

TEST_F(PauseTest, BackFromTheBackgroundAPlayingRunShowsThePanelOnce) {
    auto panels = [this] {
        int count = 0;
        // Counts by name over all children, because getChildByName returns a single match and
        // would hide a second panel.
        for (engine::Node* child : scene()->getChildren()) count += child->getName() == "mBgLayer" ? 1 : 0;
        return count;
    };
    GameApplication app;
    app.applicationWillEnterForeground();
    EXPECT_TRUE(layer->m_isPaused);
    EXPECT_EQ(panels(), 1);
    app.applicationWillEnterForeground();
    EXPECT_EQ(panels(), 1) << "a second return finds the panel already up";

    // A run the player has paused and left without the panel stays as they left it: touch to continue.
    layer->onJixuCallback(nullptr);
    app.applicationWillEnterForeground();
    EXPECT_EQ(panels(), 0);
    EXPECT_NE(layer->getChildByName("mResumePrompt"), nullptr);
}

TEST_F(PauseTest, PauseButtonPanelContinuesPausedAndEndsWithTheScoreSoFar) {
    layer->m_passedCount = 3;
    layer->onZtCallback(nullptr);
    engine::Node* mask = scene()->getChildByName("mBgLayer");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getLocalZOrder(), 1000);
    EXPECT_TRUE(layer->m_isPaused);
    layer->onJixuCallback(nullptr);
    EXPECT_EQ(scene()->getChildByName("mBgLayer"), nullptr);
    EXPECT_TRUE(layer->m_isPaused) << "Continue leaves the run paused until the next touch";

    int result = -1;
    // The callback reads the score from the layer when it fires, so it also shows that the count
    // is still intact at that point; -1 would mean that it never ran.
    layer->setOverGameCallback([&](engine::Ref*) { result = layer->m_passedCount; });
    layer->onZtCallback(nullptr);
    layer->onBackCallback(nullptr);
    step(0.1f);
    EXPECT_EQ(result, 3);
}

}  // namespace

namespace {

// The desktop's keys reach the layer as key events of the running scene.
void pressKey(engine::EventKeyboard::KeyCode code) {
    // Sends the press and the release, so that no key is left down for the next one.
    engine::Director::getInstance()->getOpenGLView()->handleKey(static_cast<int>(code), true);
    engine::Director::getInstance()->getOpenGLView()->handleKey(static_cast<int>(code), false);
}

TEST_F(PauseTest, EscapePausesAndClosesThePanelSpaceAndEnterContinue) {
    using Key = engine::EventKeyboard::KeyCode;
    ASSERT_FALSE(layer->m_isPaused);
    pressKey(Key::KEY_SPACE);  // nothing to continue from
    EXPECT_EQ(scene()->getChildByName("mBgLayer"), nullptr);
    EXPECT_FALSE(layer->m_isPaused);

    pressKey(Key::KEY_ESCAPE);
    EXPECT_NE(scene()->getChildByName("mBgLayer"), nullptr);
    EXPECT_TRUE(layer->m_isPaused);
    pressKey(Key::KEY_ENTER);
    EXPECT_EQ(scene()->getChildByName("mBgLayer"), nullptr);

    pressKey(Key::KEY_ESCAPE);
    pressKey(Key::KEY_ESCAPE);  // the second closes the panel it opened
    EXPECT_EQ(scene()->getChildByName("mBgLayer"), nullptr);

    pressKey(Key::KEY_BACK);  // the phone's back key keeps its own meaning: nothing here
    EXPECT_EQ(scene()->getChildByName("mBgLayer"), nullptr);

    layer->m_isStopped = true;  // a halting miss: the revival offer answers, not the pause panel
    pressKey(Key::KEY_ESCAPE);
    EXPECT_EQ(scene()->getChildByName("mBgLayer"), nullptr);
}

}  // namespace
