/*
 * Checks how the desktop host answers the game's ad calls in its three modes. The game side is
 * played by static calls through HostBridge, and the answers come back through NativeCallbacks,
 * whose resolver is replaced by one that records each entry point and the scene running at that
 * time. Outcomes arrive in later frames, so the tests step the director between a call and its
 * check. In demo mode a placeholder scene covers the game until it ends or is closed.
 */
#include <gtest/gtest.h>

#include "engine/services/HostBridge.h"
#include "host/desktop/AdsHost.h"
#include "host/desktop/DemoAdScene.h"
#include "host/desktop/NativeCallbacks.h"
#include "host/desktop/Script.h"
#include "host/desktop/ScriptDriver.h"
#include "tests/engine/DirectorFixture.h"

using engine::HostBridge;
using host::AdsHost;

namespace {

// Class paths and signatures must match the registered ones letter for letter, since methods are
// looked up by class, name and signature together.
const std::string kRewarded = "cn/vantoral/toolkit/RewardedAdsLibrary";
const std::string kFunctions = "cn/vantoral/toolkit/FunctionLibrary";
const std::string kActivity = "cn/vantoral/toolkit/RewardVideoActivity";
constexpr float kFrame = 1.0f / 60;

// Stands in for the game's exported entry points and records which ran, and in which scene.
std::vector<std::string> g_calls;
// Filled in step with g_calls: the entry at an index is the scene that was running when the call
// at that index arrived.
std::vector<engine::Scene*> g_scenes;

class AdsHostTest : public engine::testing::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The bridge's table is shared by the whole process, so methods left by another test are
        // dropped first.
        HostBridge::clear();
        g_calls.clear();
        g_scenes.clear();
        // The lambda captures nothing, which is why the pending name is a static member and not a
        // field of the fixture.
        host::NativeCallbacks::setResolver([](const std::string& symbol) -> host::NativeCallbacks::Entry {
            // invoke() runs what it resolved at once, so the name can wait in a variable.
            s_pending = symbol;
            return [] {
                g_calls.push_back(s_pending);
                g_scenes.push_back(engine::Director::getInstance()->getRunningScene());
            };
        });
    }
    void TearDown() override {
        // The host is destroyed while the director still exists, and before the recording resolver
        // is taken away.
        ads.reset();
        host::NativeCallbacks::setResolver(nullptr);
        DirectorFixture::TearDown();
    }

    void start(AdsHost::Mode mode) {
        // The second argument is the length of the demo video in seconds, 180 frames at kFrame.
        ads = std::make_unique<AdsHost>(mode, 3.0f);
        ads->registerMethods();
    }
    static std::string entry(const std::string& cls, const std::string& method) {
        return host::NativeCallbacks::symbolName(cls, method);
    }
    // The method name is spelled as the game calls it; changing it here would miss the registered
    // method.
    static void showRewarded() {
        HostBridge::callStaticVoidMethod(kRewarded, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V", "", "");
    }
    static bool rewardedLoaded() { return HostBridge::callStaticBooleanMethod(kRewarded, "isRewardedAdLoaded", "()Z"); }

    static inline std::string s_pending;
    std::unique_ptr<AdsHost> ads;
};

TEST_F(AdsHostTest, InstantModeRewardsInALaterFrameNeverInsideTheCall) {
    start(AdsHost::Mode::Instant);
    EXPECT_TRUE(rewardedLoaded());
    showRewarded();
    EXPECT_TRUE(g_calls.empty()) << "the outcome must not arrive inside the host call";
    // Two frames are enough for the outcome that was put off during the call.
    step(kFrame, 2);
    ASSERT_EQ(g_calls, std::vector<std::string>{entry("RewardedAdsLibrary", "onRewardedAdViewed")});

    EXPECT_TRUE(HostBridge::callStaticBooleanMethod(kFunctions, "isFullAdFinished", "()Z"));
    HostBridge::callStaticVoidMethod(kFunctions, "doShowFullAd", "(Ljava/lang/String;)V", "");
    step(kFrame, 2);
    // Only the last entry is checked, because the reward from above is still in the list.
    EXPECT_EQ(g_calls.back(), entry("FunctionLibrary", "onInterstitialClosed"));
}

TEST_F(AdsHostTest, DemoVideoWatchedToTheEndRewardsWhileTheGameWaitsPaused) {
    start(AdsHost::Mode::Demo);
    int gameTicks = 0;
    // Counts the updates of the game's own scene, which shows whether it stands still while the ad
    // is up.
    scene->schedule([&](float) { ++gameTicks; }, "game");
    step(kFrame);
    ASSERT_TRUE(rewardedLoaded());
    showRewarded();
    step(kFrame);
    auto* ad = dynamic_cast<host::DemoAdScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(ad, nullptr) << "the placeholder covers the game";
    EXPECT_TRUE(HostBridge::callStaticBooleanMethod(kActivity, "getIsShow", "()Z"));
    int ticksBefore = gameTicks;
    // With the frame stepped after the call this makes 176 of 180 frames, just short of the end.
    // The 10 frames below bring it to 186, just past it.
    step(kFrame, 60 * 3 - 5);
    EXPECT_TRUE(g_calls.empty()) << "not rewarded before the countdown ends";
    EXPECT_EQ(gameTicks, ticksBefore) << "the game's scene stands still under the ad";
    step(kFrame, 10);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], entry("RewardedAdsLibrary", "onRewardedAdViewed"));
    // A callback that ran while the ad scene was still in front would let the game act on a paused
    // scene.
    EXPECT_EQ(g_scenes[0], scene) << "the game hears the outcome with its own scene running again";
    EXPECT_GT(gameTicks, ticksBefore);
}

TEST_F(AdsHostTest, DemoVideoClosedEarlyIsCancelledThenAnotherLoads) {
    start(AdsHost::Mode::Demo);
    showRewarded();
    // Half a second, well before the countdown of three seconds ends.
    step(kFrame, 30);
    EXPECT_FALSE(rewardedLoaded()) << "the shown video is used up";
    std::vector<host::ScriptCommand> commands;
    std::string error;
    // The close button is pressed through a script, so the tap takes the same way as a player's
    // touch.
    ASSERT_TRUE(host::Script::parse("tap mDemoAd/mClose\n", commands, error)) << error;
    host::ScriptDriver driver(commands, "test", "");
    // The driver advances once per frame, after the step; four rounds cover the tap.
    for (int i = 0; i < 4; ++i) {
        step(kFrame);
        driver.onFrame();
    }
    EXPECT_EQ(driver.getExitCode(), 0) << driver.getFailure();
    step(kFrame, 2);
    ASSERT_EQ(g_calls, std::vector<std::string>{entry("RewardedAdsLibrary", "onRewardedAdCanceled")});
    EXPECT_EQ(g_scenes[0], scene);

    // 60 frames make a second, and the five extra ones leave room for the load to be reported.
    step(kFrame, 65);
    EXPECT_TRUE(rewardedLoaded()) << "a new video is ready a second later";
    EXPECT_EQ(g_calls.back(), entry("RewardedAdsLibrary", "onNativeRewardedAdLoaded"));
}

TEST_F(AdsHostTest, DemoInterstitialLoadsOnRequestAndReportsItsClose) {
    start(AdsHost::Mode::Demo);
    EXPECT_FALSE(HostBridge::callStaticBooleanMethod(kFunctions, "isFullAdFinished", "()Z"));
    // Asking to show before a load must be harmless: no scene is pushed and no close is reported,
    // as the single entry in g_calls at the end confirms.
    HostBridge::callStaticVoidMethod(kFunctions, "doShowFullAd", "(Ljava/lang/String;)V", "");
    step(kFrame);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene) << "nothing to show before a load";
    HostBridge::callStaticVoidMethod(kFunctions, "doRequestFullAd", "()V");
    // Just over one second, the time the demo takes to load.
    step(kFrame, 62);
    ASSERT_TRUE(HostBridge::callStaticBooleanMethod(kFunctions, "isFullAdFinished", "()Z"));
    HostBridge::callStaticVoidMethod(kFunctions, "doShowFullAd", "(Ljava/lang/String;)V", "");
    step(kFrame);
    auto* ad = dynamic_cast<host::DemoAdScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(ad, nullptr);
    ad->close();
    step(kFrame, 2);
    ASSERT_EQ(g_calls, std::vector<std::string>{entry("FunctionLibrary", "onInterstitialClosed")});
    // An interstitial is good for one showing; the game has to request the next one.
    EXPECT_FALSE(HostBridge::callStaticBooleanMethod(kFunctions, "isFullAdFinished", "()Z"));
}

TEST_F(AdsHostTest, NoneModeRegistersNoAdMethod) {
    start(AdsHost::Mode::None);
    EXPECT_FALSE(HostBridge::find(kRewarded, "isRewardedAdLoaded", "()Z"));
    EXPECT_FALSE(HostBridge::find(kRewarded, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V"));
    EXPECT_FALSE(HostBridge::find(kActivity, "getIsShow", "()Z"));
    EXPECT_FALSE(HostBridge::find(kFunctions, "doRequestFullAd", "()V"));
    EXPECT_FALSE(HostBridge::find(kFunctions, "isFullAdFinished", "()Z"));
    // A boolean call to a method nobody registered returns false instead of failing.
    EXPECT_FALSE(rewardedLoaded()) << "so the game's default answer applies";
}

TEST_F(AdsHostTest, ModeNames) {
    AdsHost::Mode mode = AdsHost::Mode::None;
    EXPECT_TRUE(AdsHost::parseMode("instant", mode));
    EXPECT_EQ(mode, AdsHost::Mode::Instant);
    // Names are case sensitive, and a refused name leaves the earlier value in place, here
    // Instant.
    EXPECT_FALSE(AdsHost::parseMode("Demo", mode));
    EXPECT_EQ(mode, AdsHost::Mode::Instant);
}

// With the real look-up, an entry point the game does not export is noted and skipped.
TEST(NativeCallbacks, MissingEntryPointIsSkipped) {
    // A null resolver brings back the real symbol look-up.
    host::NativeCallbacks::setResolver(nullptr);
    EXPECT_FALSE(host::NativeCallbacks::invoke("NoSuchClass", "onNothing"));
    // The name is built like a JNI export: Java, the package, the class and the method, joined by
    // underscores.
    EXPECT_EQ(host::NativeCallbacks::symbolName("RewardedAdsLibrary", "onRewardedAdViewed"),
              "Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed");
}

}  // namespace
