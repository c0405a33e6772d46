/*
 * Follows a rewarded video from GameData::showVideo to the number that getVideoCallbackNum gives:
 * -1 while the outcome is open, 3 when the reward is earned, 4 when it is not. A ready video is
 * shown at once; otherwise a cover goes up, an ad is requested, and a load report or the time-out
 * ends the wait. Tests steer this through the loaded flag, which must be set before the call or
 * report that asks for it, through the Java_ reports and through step(). The last test runs the
 * cover by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/Scene.h"
#include "platform/CJavaHelper.h"
#include "platform/HostCallbacks.h"
#include "screens/ProgressTouchDialog.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Lines = std::vector<std::string>;
const std::string kAds = host_class::kRewardedAdsLibrary;

class RewardedVideoFlowTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // A handler of its own stores the bare event name, so the order of events can be compared
        // without the other host calls in between.
        fakeHost(host_class::kFirebaseAnalyticsLibrary, "trackEvent", "(Ljava/lang/String;)V",
                 [this](const engine::HostBridge::Args& args) {
                     events.push_back(std::get<std::string>(args.at(0)));
                     return engine::HostBridge::Value();
                 });
        // The lambda reads the flag at call time, so a test can make a video appear halfway
        // through; a fixed value would freeze the answer here.
        fakeHost(kAds, "isRewardedAdLoaded", "()Z",
                 [this](const engine::HostBridge::Args&) { return engine::HostBridge::Value(loaded); });
        fakeHost(kAds, "requestAds", "()V");
        // The name must match the spelling the game asks for, or the call finds no fake.
        fakeHost(kAds, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V");
        fakeHost(host_class::kFunctionLibrary, "alert", "(Ljava/lang/String;)V");
    }
    int result() { return GameData::getInstance()->getVideoCallbackNum(); }
    bool coverUp() const { return findNode("mProgressTouchDialog") != nullptr; }

    bool loaded = false;
    Lines events;
};

TEST_F(RewardedVideoFlowTest, ReadyVideoWatchedToTheEndRewards) {
    loaded = true;
    GameData::getInstance()->showVideo("GameRelive");
    EXPECT_EQ(result(), -1);
    EXPECT_EQ(events, (Lines{"Admob_ShowAd_GameRelive_Click", "AD_REWARD_SHOW", "Admob_ShowAd_GameRelive"}));
    EXPECT_EQ(hostCallCount("showReardedAd"), 1);
    EXPECT_EQ(audio()->getCallLines().back(), "pauseBackgroundMusic()");
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    EXPECT_EQ(result(), 3);
    EXPECT_EQ(events.back(), "AD_REWARD_SHOW_END");
}

TEST_F(RewardedVideoFlowTest, VideoClosedEarlyGivesNoReward) {
    loaded = true;
    GameData::getInstance()->showVideo("SongListBuy");
    Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdCanceled();
    EXPECT_EQ(result(), 4);
    // Counted over the whole list, since the reward event must be absent everywhere, not just at
    // the end.
    EXPECT_EQ(std::count(events.begin(), events.end(), "AD_REWARD_SHOW_END"), 0);
}

TEST_F(RewardedVideoFlowTest, NoVideoWithinFiveSecondsTellsThePlayerAndIgnoresALateLoad) {
    GameData::getInstance()->showVideo("GameOverReceive");
    EXPECT_TRUE(coverUp());
    EXPECT_EQ(findNode("mProgressTouchDialog")->getLocalZOrder(), 99999);
    EXPECT_EQ(hostCallCount("requestAds"), 1);
    step(4.5f);
    EXPECT_EQ(result(), -1);
    // 5.5 s in total, past the five-second limit.
    step(1.0f);
    EXPECT_EQ(result(), 4);
    EXPECT_FALSE(coverUp());
    EXPECT_EQ(hostCallCount("alert"), 1);
    EXPECT_EQ(events.back(), "Admob_Failed_GameOverReceive");

    // With a video now available, only the ended wait can keep the late report from showing it.
    loaded = true;
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onNativeRewardedAdLoaded();
    EXPECT_EQ(hostCallCount("showReardedAd"), 0) << "a load after the time-out changes nothing";
    EXPECT_EQ(result(), 4);
}

TEST_F(RewardedVideoFlowTest, VideoThatLoadsWhileWaitingIsShown) {
    GameData::getInstance()->showVideo("GameRelive");
    step(2.0f);
    // Set before the report, because the load handler asks the host again before showing.
    loaded = true;
    Java_cn_vantoral_toolkit_RewardVideoActivity_onNativeRewardedAdLoaded();
    EXPECT_FALSE(coverUp());
    EXPECT_EQ(events, (Lines{"Admob_ShowAd_GameRelive_Click", "AD_REWARD_SHOW", "Admob_ShowAd_GameRelive_LS"}));
    EXPECT_EQ(hostCallCount("showReardedAd"), 1);
    // 7 s since the request, well past the point where the cover would have timed out.
    step(5.0f);
    EXPECT_EQ(result(), -1) << "the removed cover's time-out never fires";
    EXPECT_EQ(hostCallCount("alert"), 0);
}

TEST_F(RewardedVideoFlowTest, LoadReportForAVideoGoneAgainGivesNoReward) {
    GameData::getInstance()->showVideo("GameRelive");
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onNativeRewardedAdLoaded();  // but isRewardedAdLoaded says no
    // The outcome is settled within the report, without waiting for the time-out.
    EXPECT_EQ(result(), 4);
    EXPECT_EQ(hostCallCount("showReardedAd"), 0);
}

TEST_F(RewardedVideoFlowTest, EmptyPlacementSendsOnlyTheRewardEvents) {
    loaded = true;
    GameData::getInstance()->showVideo("");
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    // The Admob_ names are built from the placement, so with an empty one they are left out.
    EXPECT_EQ(events, (Lines{"AD_REWARD_SHOW", "AD_REWARD_SHOW_END"}));
    EXPECT_EQ(result(), 3);
}

TEST_F(RewardedVideoFlowTest, WaitingCoverTimesOutAfterItsTicksOnly) {
    struct Case {
        int timeout;
        float wait;
        bool fires;
    };
    // The first case is checked at 9.5 s and 10.5 s, the second at 100.5 s and 110 s. With 101 the
    // callback has still not run 9 s after the set time, so a larger value is not simply a longer
    // wait.
    for (const Case& c : {Case{10, 10.5f, true}, Case{101, 110.0f, false}}) {
        int fired = 0;
        ProgressTouchDialog* dialog = ProgressTouchDialog::create();
        dialog->setTimeoutSeconds(c.timeout);
        dialog->setTimeoutCallback([&](engine::Ref*) { ++fired; });
        dialog->setName("cover");
        scene()->addChild(dialog);
        step(static_cast<float>(c.timeout) - 0.5f);
        EXPECT_EQ(fired, 0);
        step(c.wait - static_cast<float>(c.timeout) + 0.5f);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << "timeout " << c.timeout;
        // The cover removes itself exactly when it fires.
        EXPECT_EQ(findNode("cover") == nullptr, c.fires);
        // A cover still standing holds a reference to this round's fired, so it has to go before
        // the round ends.
        if (engine::Node* left = findNode("cover")) left->removeFromParent();
    }
}

}  // namespace
