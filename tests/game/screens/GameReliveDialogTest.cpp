/*
 * Checks the dialog that offers to go on after a failed run: a five-second count-down, then a
 * last-chance panel, with a rewarded video as the way to continue. Declining or running out of
 * time moves from the first panel to the second, and declining there dismisses the dialog. A
 * watched video confirms instead, while a cancelled one sets the count-down going again. Tests put
 * the dialog up with open(), pass time with step() and answer for the ad host by calling the Java_
 * entry points. Most scenarios come down to the two counters, since a dialog may end with one
 * confirm or one dismiss, not both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/CJavaHelper.h"
#include "platform/HostCallbacks.h"
#include "screens/GameReliveDialog.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Keeps a reference to the dialog, so its state can still be read, and late calls made on it,
// after it has left the scene.
class GameReliveDialogTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        const std::string ads = host_class::kRewardedAdsLibrary;
        fakeHost(host_class::kFirebaseAnalyticsLibrary, "trackEvent", "(Ljava/lang/String;)V",
                 [this](const engine::HostBridge::Args& args) {
                     events.push_back(std::get<std::string>(args.at(0)));
                     return engine::HostBridge::Value();
                 });
        // With an ad reported as loaded, pressing the video button reaches showReardedAd. The
        // dialog then waits until the test reports the outcome.
        fakeHost(ads, "isRewardedAdLoaded", "()Z", engine::HostBridge::Value(true));
        fakeHost(ads, "requestAds", "()V");
        fakeHost(ads, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V");
        audio()->clearCalls();
    }
    void TearDown() override {
        dialog = nullptr;
        GameTestFixture::TearDown();
    }

    /// Puts the dialog up as the gameplay layer does.
    void open(int runProgress = 40) {
        dialog = GameReliveDialog::create();
        dialog->setName("relive");
        dialog->setConfirmCallback([this](engine::Ref* sender) {
            EXPECT_EQ(sender, dialog.get());
            ++confirms;
        });
        dialog->setDismissCallback([this](engine::Ref* sender) {
            EXPECT_EQ(sender, dialog.get());
            ++dismisses;
        });
        scene()->addChild(dialog.get(), 1000);
        // Set before initView(). The value appears on the last-chance panel as a percentage.
        dialog->setRunProgress(runProgress);
        dialog->initView();
    }
    // A closed dialog still exists through the fixture's reference, so having a parent is what
    // tells whether it is up.
    bool onStage() const { return dialog && dialog->getParent() != nullptr; }
    int effects(const std::string& path) const {
        int count = 0;
        for (const engine::AudioCall& call : audio()->getCalls()) {
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == path) ++count;
        }
        return count;
    }
    // Walks the first panel without null checks, so call it after open(). The panel is hidden
    // during the last chance but keeps its nodes, so the ring can still be read.
    engine::ProgressTimer* ring() const {
        return dialog->getChildByName("topPNG")
            ->getChildByName("counterBg")
            ->getChildByName<engine::ProgressTimer*>("mCounterProgress");
    }
    // Returns the picture's file name without its folder, such as "fh_js_05.png", or "(none)" when
    // there is no sprite or texture.
    std::string digit() const {
        auto* sprite =
            dialog->getChildByName("topPNG")->getChildByName("counterBg")->getChildByName<engine::Sprite*>("mTimeSp");
        if (!sprite || !sprite->getTexture()) return "(none)";
        const std::string& key = sprite->getTexture()->getKey();
        return key.substr(key.find_last_of('/') + 1);
    }
    // Worked out from the window size instead of a node, because both panels have their buttons at
    // the same places. It must move along with the dialog's layout.
    engine::Vec2 videoButtonPoint() const {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        return engine::Vec2(0.5f * win.width, 0.3f * win.height - 80);
    }
    engine::Vec2 noButtonPoint() const { return videoButtonPoint() - engine::Vec2(275, 0); }

    engine::RefPtr<GameReliveDialog> dialog;
    int confirms = 0;
    int dismisses = 0;
    Lines events;
};

// The ring and the digit follow the seconds left, rounded up: at 1.5 s there are 3.5 left, so
// digit 4 and a ring of 4 x 20 = 80.
TEST_F(GameReliveDialogTest, CountDownTicksStepsTheRingAndDigitsThenOffersTheLastChance) {
    open();
    struct Sample {
        float at;
        float ring;
        const char* digit;
        int ticks;
        int lastTick;
    };
    // Samples lie in the middle of each second, away from the moment of change. Seconds five to
    // two use one tick sound, and the final second has its own.
    const Sample samples[] = {
        {0.5f, 100, "fh_js_05.png", 1, 0}, {1.5f, 80, "fh_js_04.png", 2, 0}, {2.5f, 60, "fh_js_03.png", 3, 0},
        {3.5f, 40, "fh_js_02.png", 4, 0},  {4.5f, 20, "fh_js_01.png", 4, 1},
    };
    float now = 0;
    for (const Sample& s : samples) {
        step(s.at - now);
        now = s.at;
        SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
        EXPECT_FLOAT_EQ(ring()->getPercentage(), s.ring);
        EXPECT_EQ(digit(), s.digit);
        EXPECT_EQ(effects("mp3/daojishi1.mp3"), s.ticks);
        EXPECT_EQ(effects("mp3/daojishi5.mp3"), s.lastTick);
        EXPECT_FALSE(dialog->isLastChanceShown());
    }
    // Goes to 5.1 s, just past the end of the count-down.
    step(0.6f);
    EXPECT_TRUE(dialog->isLastChanceShown());
    EXPECT_FLOAT_EQ(ring()->getPercentage(), 0);
    EXPECT_FALSE(dialog->getChildByName("topPNG")->isVisible());
    ASSERT_NE(dialog->getChildByName("topPNG1"), nullptr);
    EXPECT_TRUE(dialog->getChildByName("topPNG1")->isVisible());

    // Far longer than another count-down would take, so a timer still running would show up as a
    // dismiss or an extra tick.
    step(20.0f);
    EXPECT_TRUE(onStage()) << "the last chance waits for a button";
    EXPECT_EQ(effects("mp3/daojishi1.mp3"), 4);
    EXPECT_EQ(effects("mp3/daojishi5.mp3"), 1);
    EXPECT_EQ(confirms + dismisses, 0);
}

// The first decline leads to the last chance and the second one ends the dialog. A third tap and a
// late direct call must not dismiss it again.
TEST_F(GameReliveDialogTest, DecliningTwiceEndsWithOneDismiss) {
    open();
    step(2.5f);  // the decline button has popped in
    tap(noButtonPoint());
    step(0.1f);
    ASSERT_TRUE(dialog->isLastChanceShown());
    EXPECT_FALSE(dialog->isCountingDown());
    EXPECT_EQ(effects("mp3/btn.mp3"), 1);
    EXPECT_EQ(dismisses, 0);

    tap(noButtonPoint());
    tap(noButtonPoint());
    step(0.1f);
    EXPECT_EQ(dismisses, 1);
    EXPECT_FALSE(onStage());
    dialog->noBtnCallback(nullptr);  // a late second decline
    EXPECT_EQ(dismisses, 1);
    EXPECT_EQ(confirms, 0);
}

// Starting a video freezes the count-down, and the reward then gives exactly one confirm, takes
// the dialog down and clears the video overlay.
TEST_F(GameReliveDialogTest, RewardedVideoConfirmsOnceAndRemovesTheDialog) {
    open();
    step(0.5f);
    tap(videoButtonPoint());
    step(0.1f);
    EXPECT_EQ(events, (Lines{"Admob_ShowAd_GameRelive_Click", "AD_REWARD_SHOW", "Admob_ShowAd_GameRelive"}));
    EXPECT_EQ(hostCallCount("showReardedAd"), 1);
    EXPECT_NE(findNode("mVideoMcSp"), nullptr);
    // Read after the video has started, so two more seconds must leave the value unchanged.
    const float left = dialog->getSecondsLeft();
    step(2.0f);
    EXPECT_FLOAT_EQ(dialog->getSecondsLeft(), left) << "the count-down waits for the video";

    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(0.5f);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(dismisses, 0);
    EXPECT_FALSE(onStage());
    EXPECT_EQ(findNode("mVideoMcSp"), nullptr);
    EXPECT_EQ(GameData::getInstance()->getVideoCallbackNum(), -1);
    // Longer than the whole count-down, so a timer that outlived the dialog would have run out and
    // raised the dismiss count.
    step(6.0f);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(dismisses, 0);
}

// Declining keeps the remaining time, 5 - 0.8 = 4.2 s. The cancelled video starts it running
// again, and since the last chance is already used, reaching zero dismisses the dialog.
TEST_F(GameReliveDialogTest, FailedVideoResumesTheCountDownWhereItStopped) {
    // Declined at once with 4.2 s left, then a video from the last chance that is closed early.
    open();
    step(0.8f);
    dialog->noBtnCallback(nullptr);
    ASSERT_TRUE(dialog->isLastChanceShown());
    const float left = dialog->getSecondsLeft();
    EXPECT_NEAR(left, 4.2f, 0.02f);

    tap(videoButtonPoint());
    step(0.1f);
    ASSERT_TRUE(dialog->isWaitingForVideo());
    Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdCanceled();
    step(0.5f);
    EXPECT_FALSE(dialog->isWaitingForVideo());
    EXPECT_TRUE(dialog->isCountingDown());
    EXPECT_EQ(findNode("mVideoMcSp"), nullptr);
    // The tolerance covers the half second just stepped, part of which the resumed count-down may
    // already have used.
    EXPECT_NEAR(dialog->getSecondsLeft(), left, 0.5f);

    // Brings the time since the cancel to 0.5 + 3.6 = 4.1 s, short of 4.2 even if the count-down
    // resumed at once. The next step makes it 4.7 s, enough even if it resumed half a second late.
    step(left - 0.6f);
    EXPECT_EQ(dismisses, 0);
    step(0.6f);
    EXPECT_EQ(dismisses, 1);
    EXPECT_EQ(confirms, 0);
    EXPECT_FALSE(onStage());
}

TEST_F(GameReliveDialogTest, RefusedVideoGuardLeavesTheCountDownStopped) {
    open();
    // Takes the video guard before the dialog asks for it, so the dialog's own request is turned
    // down and no ad is shown.
    ASSERT_EQ(GameData::getInstance()->addVideoMc(), 1);  // another request is under way
    dialog->onVideoBtnCallback(nullptr);
    // Read after the button call, which has already stopped the count-down; a second later the
    // value must be the same.
    const float left = dialog->getSecondsLeft();
    step(1.0f);
    EXPECT_EQ(hostCallCount("showReardedAd"), 0);
    EXPECT_FALSE(dialog->isWaitingForVideo());
    EXPECT_FLOAT_EQ(dialog->getSecondsLeft(), left);
}

TEST_F(GameReliveDialogTest, DialogClosedWhileWaitingForAVideoRunsNothingLater) {
    open();
    step(0.5f);
    dialog->onVideoBtnCallback(nullptr);
    dialog->removeFromParentAndCleanup(false);  // leaving the stage alone must cancel the poll
    // The reward comes in after the dialog has left. The two seconds that follow would give a
    // surviving poll time to run a callback.
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(2.0f);
    EXPECT_EQ(confirms + dismisses, 0);
}

// A listener under the dialog counts the touches that get through: none while the dialog is up, at
// mid-screen or in the corner, and one after it is removed.
TEST_F(GameReliveDialogTest, TouchesBelowAreBlockedWhileUp) {
    int below = 0;
    engine::Node* game = engine::Node::create();
    scene()->addChild(game, 0);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, as a real game layer would.
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, game);

    auto* pausePanel = engine::Node::create();
    pausePanel->setName("mBgLayer");
    scene()->addChild(pausePanel, 1000);
    open();
    EXPECT_EQ(findNode("mBgLayer"), nullptr) << "the pause panel gives way to the dialog";

    tap(engine::Vec2(600, 1000));
    tap(engine::Vec2(20, 20));
    step(0.1f);
    EXPECT_EQ(below, 0);
    dialog->removeFromParent();
    tap(engine::Vec2(600, 1000));
    EXPECT_EQ(below, 1) << "the game gets touches again once the dialog is gone";
}

// The cap applies to both the text and the ring: 100 shows as 99% with the ring at 99, while 42
// and 0 pass unchanged.
TEST_F(GameReliveDialogTest, LastChanceShowsTheRunProgressCappedAt99) {
    struct Case {
        int progress;
        const char* text;
        float ring;
    };
    for (const Case& c : {Case{100, "99%", 99}, Case{42, "42%", 42}, Case{0, "0%", 0}}) {
        SCOPED_TRACE(c.progress);
        open(c.progress);
        // Declining at once skips the count-down and brings up the panel that carries the
        // percentage.
        dialog->noBtnCallback(nullptr);
        engine::Node* group = dialog->getChildByName("topPNG1")->getChildByName("counterBg");
        ASSERT_NE(group, nullptr);
        std::string shown;
        // Starts at a value that no case expects, so a missing ring fails the comparison.
        float ringAt = -1;
        for (engine::Node* child : group->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child);
                label && label->getString().find('%') != std::string::npos)
                shown = label->getString();
            if (auto* timer = dynamic_cast<engine::ProgressTimer*>(child)) ringAt = timer->getPercentage();
        }
        EXPECT_EQ(shown, c.text);
        EXPECT_FLOAT_EQ(ringAt, c.ring);
        dialog->removeFromParent();
    }
}

}  // namespace

namespace {

// Sends key down and key up, a complete press, through the view, so it takes the same input path
// as a real key.
void pressEscape() {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    view->handleKey(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_ESCAPE), true);
    view->handleKey(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_ESCAPE), false);
}

// While a video is pending, Escape must do nothing. After the cancel it acts as the decline
// button: the first press opens the last chance and the next one dismisses.
TEST_F(GameReliveDialogTest, EscapeDeclinesAsTheNoButtonButNotWhileAVideoPlays) {
    open();
    step(0.5f);
    tap(videoButtonPoint());
    step(0.1f);
    ASSERT_TRUE(dialog->isWaitingForVideo());
    pressEscape();
    EXPECT_TRUE(onStage());
    EXPECT_FALSE(dialog->isLastChanceShown());

    Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdCanceled();
    step(0.6f);
    ASSERT_FALSE(dialog->isWaitingForVideo());
    pressEscape();
    step(0.1f);
    EXPECT_TRUE(dialog->isLastChanceShown());
    pressEscape();
    // Sent in the same frame as the press before it. The dialog is already closing, so the dismiss
    // count has to stay at one.
    pressEscape();
    step(0.1f);
    EXPECT_EQ(dismisses, 1);
    EXPECT_EQ(confirms, 0);
    EXPECT_FALSE(onStage());
}

}  // namespace
