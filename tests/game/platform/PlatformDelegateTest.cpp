/*
 * Exercises the bridge between the game and its host application from both ends. Outgoing calls
 * pass through the delegates to fake host methods, registered by class, name and signature, and
 * are checked through the hostCalls log or the returned value. Incoming reports are made by
 * calling the exported Java_ functions directly, which end in notifications or stored callbacks. A
 * fake must be registered before the call that needs it, because an unregistered method takes the
 * default-answer path. Delayed reactions are checked by calling step() to just before and just
 * past the moment they are due.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DeviceManager.h"
#include "engine/events/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "platform/CAdsDelegate.h"
#include "platform/CJavaHelper.h"
#include "platform/CPlatformDelegate.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/HostCallbacks.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Lines = std::vector<std::string>;
const std::string kLib = host_class::kFunctionLibrary;

class PlatformDelegateTest : public GameTestFixture {};

TEST_F(PlatformDelegateTest, ShakeObeysTheStoredSwitch) {
    fakeHost(kLib, "doShake", "(I)V");
    CPlatformDelegate::getInstance()->doShake(20);
    EXPECT_EQ(hostCalls, Lines{"doShake(20)"});

    // The key changes after the old instance is gone and before the next one exists, so the new
    // delegate sees false whether it reads the switch at creation or at the call.
    CPlatformDelegate::destroyInstance();
    engine::UserDefault::getInstance()->setBoolForKey("EnableShake", false);
    CPlatformDelegate::getInstance()->doShake(20);
    // The log still holds the first shake, so one entry means the second added nothing.
    EXPECT_EQ(hostCalls.size(), 1u) << "a disabled shake must not reach the host";
}

TEST_F(PlatformDelegateTest, NotchComesFromTheHost) {
    fakeHost(kLib, "isDeviceIPhoneX", "()Z", engine::HostBridge::Value(true));
    EXPECT_TRUE(CPlatformDelegate::getInstance()->isDeviceIPhoneX());
}

TEST_F(PlatformDelegateTest, MissingHostMethodsAnswerDefaultsAndSomeAlert) {
    // No fake is registered in this test, so these answers are the delegate's own fallbacks:
    // false, an empty string, or 15 for the banner height.
    auto* platform = CPlatformDelegate::getInstance();
    EXPECT_FALSE(platform->isFullAdFinished());
    EXPECT_EQ(platform->getCurVersionName(), "");
    EXPECT_FLOAT_EQ(platform->getBannerHeight(), 15.0f);
    EXPECT_FALSE(platform->doCopyPictureToPhoto("/tmp/a.png", "a.png", true));
    EXPECT_FALSE(platform->isDeviceIPhoneX());

    ::testing::internal::CaptureStderr();
    // Capturing starts after the queries above, so whatever they print cannot affect the two
    // searches below.
    platform->doRequestFullAd();
    platform->openWebUrl("x");  // a shape that stays silent
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("doRequestFullAd: function not exist!"), std::string::npos) << err;
    EXPECT_EQ(err.find("openWebUrl: function not exist!"), std::string::npos) << err;
}

TEST_F(PlatformDelegateTest, BannerHiddenBeforeItLoadedIsHiddenAgainWhenShown) {
    fakeHost(kLib, "setBannerVisible", "(Z)V");
    Lines posted;
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(
        this, [&](engine::Ref*) { posted.push_back("BannerShow"); }, "BannerShow");
    centre->addObserver(
        this, [&](engine::Ref*) { posted.push_back("BannerShow2"); }, "BannerShow2");

    CPlatformDelegate::getInstance()->setBannerVisible(false);
    Java_cn_vantoral_toolkit_FunctionLibrary_onBannerShow();
    // The flag flips inside the report itself, while the notifications and the repeated hide wait
    // for the delay.
    EXPECT_TRUE(CPlatformDelegate::getInstance()->getIsBannerShow());
    step(0.05f);
    EXPECT_TRUE(posted.empty()) << "the report is handled 0.1 s later";
    // Brings the total to 0.25 s, past the 0.1 s delay.
    step(0.2f);
    EXPECT_EQ(posted, (Lines{"BannerShow", "BannerShow2"}));
    // The first line is the direct request. The second comes from the delayed handling, which
    // repeats the hide because the last requested state was false.
    EXPECT_EQ(hostCalls, (Lines{"setBannerVisible(false)", "setBannerVisible(false)"}));
    step(0.5f);
    EXPECT_EQ(posted.size(), 2u) << "the delayed handling runs once";
    // The observers hold a reference to the local posted, so they must be gone before the test
    // returns.
    centre->removeAllObservers(this);
}

TEST_F(PlatformDelegateTest, InterstitialClosedRunsTheOneShotCallbackOnceAfterHalfASecond) {
    int runs = 0;
    CPlatformDelegate::getInstance()->setFullAdClosedCallback([&] { ++runs; });
    Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
    // A second report while the first is still waiting must not lead to a second run.
    Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
    step(0.4f);
    EXPECT_EQ(runs, 0);
    // 0.7 s in total, past the half second.
    step(0.3f);
    EXPECT_EQ(runs, 1);
    // The callback was used up by the earlier run, so a later report finds nothing to call.
    Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
    step(1.0f);
    EXPECT_EQ(runs, 1);
}

TEST_F(PlatformDelegateTest, VideoEndCallbackStaysArmedSignInIsOneShot) {
    int videoEnds = 0, signIns = 0;
    auto* platform = CPlatformDelegate::getInstance();
    platform->setVedioPlayEnd_callBack([&] { ++videoEnds; });
    platform->setGPLoginCallback([&] { ++signIns; });
    // There is no step() in this test: both callbacks run within the report call. The second round
    // tells the lasting one from the one-shot.
    for (int i = 0; i < 2; ++i) {
        Java_cn_vantoral_toolkit_FunctionLibrary_onVedioAdEnd();
        Java_cn_vantoral_toolkit_FunctionLibrary_onGPLoginSucess();
    }
    EXPECT_EQ(videoEnds, 2);
    EXPECT_EQ(signIns, 1);
}

TEST_F(PlatformDelegateTest, InstalledGamesKeepItemsThatMatchTheFilter) {
    struct Case {
        std::string answer, filter, expected;
    };
    // Traced for the first row: the commas give "com.a.run_;1" and "com.b.jump_;2", the part
    // before "_;" is kept, and the names are joined with a comma. When no name is left the result
    // is the text "null", not an empty string.
    const Case cases[] = {
        {"com.a.run_;1,com.b.jump_;2,", "", "com.a.run,com.b.jump"},
        {"com.a.run_;1,com.b.jump_;2,", "jump", "com.b.jump"},
        {"com.a.run_;1,com.b.jump_;2", "", "com.a.run"},  // the piece after the last comma is not read
        {"noseparator,;x,", "", "null"},
        {"", "", "null"},
    };
    for (const auto& c : cases) {
        hostCalls.clear();
        std::string answer = c.answer;
        fakeHost(kLib, "GetInstallApps", "()Ljava/lang/String;", answer);
        std::string got = CPlatformDelegate::getInstance()->getInstalledGames(c.filter);
        EXPECT_EQ(got, c.expected) << c.answer << " / " << c.filter;
    }
}

TEST_F(PlatformDelegateTest, DeviceManagerAsksTheHostOnceForTheMemoryClass) {
    // Created with no fake in place, so the total it gets is 0.
    DeviceManager missing;
    EXPECT_EQ(missing.getTotalMemory(), 0);
    EXPECT_TRUE(missing.isLowMemoryDevice()) << "no answer counts as low memory, also after a direct query";

    fakeHost(host_class::kDeviceLibrary, "getTotalMemory", "()J", 3072LL);
    fakeHost(host_class::kDeviceLibrary, "getMemoryFree", "()J", 5000000000LL);
    DeviceManager device;
    // Asked twice on purpose: the call count of 1 below shows the second answer comes from the
    // kept result.
    EXPECT_FALSE(device.isLowMemoryDevice());
    EXPECT_FALSE(device.isLowMemoryDevice());
    EXPECT_EQ(hostCallCount("getTotalMemory"), 1);
    // 5000000000 - 4294967296 leaves 705032704.
    EXPECT_EQ(device.getMemoryFree(), static_cast<int>(5000000000LL)) << "truncated to 32 bits";

    fakeHost(host_class::kDeviceLibrary, "getTotalMemory", "()J", 1000LL);
    // A new object is needed because the previous one keeps its first answer.
    DeviceManager small;
    EXPECT_TRUE(small.isLowMemoryDevice());
}

TEST_F(PlatformDelegateTest, AnalyticsForwardsNamesUnchangedAndSkipsAMissingHost) {
    FirebaseAnalyticsService::getInstance()->trackEvent("SONG_PLAY_START");  // nothing registered: no-op
    fakeHost(host_class::kFirebaseAnalyticsLibrary, "trackEvent", "(Ljava/lang/String;)V");
    FirebaseAnalyticsService::getInstance()->trackEvent("SONG_PLAY_START_20004");
    FirebaseAnalyticsService::getInstance()->trackEvent("Admob_ShowAd_GameRelive_LS");
    EXPECT_EQ(hostCalls, (Lines{"trackEvent(SONG_PLAY_START_20004)", "trackEvent(Admob_ShowAd_GameRelive_LS)"}));
}

TEST_F(PlatformDelegateTest, BothRewardedHostClassesFireTheSameCallbacks) {
    Lines heard;
    auto* ads = CAdsDelegate::getInstance();
    ads->loadedCallback = [&] { heard.push_back("loaded"); };
    // The viewed report arrives twice, once per host class, but the member is empty by the second,
    // so "viewed" is heard once while "loaded" is heard twice. Clearing the member during the call
    // also means the caller must keep the callable alive until it returns.
    ads->viewedCallback = [&] {
        heard.push_back("viewed");
        ads->viewedCallback = nullptr;  // a callback that clears itself while it runs
    };
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onNativeRewardedAdLoaded();
    Java_cn_vantoral_toolkit_RewardVideoActivity_onNativeRewardedAdLoaded();
    Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdViewed();
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdCanceled();  // not armed: nothing
    EXPECT_EQ(heard, (Lines{"loaded", "loaded", "viewed"}));
}

}  // namespace
