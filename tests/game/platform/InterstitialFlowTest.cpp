/*
 * Runs the full-screen ad flow against a fake host and a stepped clock. Starting the flow raises a
 * blocking layer and then either hands the ad to the host or, with none ready, continues shortly
 * after. A shown ad ends half a second after the host's close report, or through a countdown of
 * about five seconds. Whichever end comes first removes the layer and runs the continuation once.
 * Host answers must be registered before the flow starts, because it asks for them at once.
 */
#include <gtest/gtest.h>

#include "data/MySprite.h"
#include "engine/scene/Scene.h"
#include "platform/CJavaHelper.h"
#include "platform/FullAdsHandler.h"
#include "platform/HostCallbacks.h"
#include "tests/support/GameTestFixture.h"

namespace {

const std::string kLib = host_class::kFunctionLibrary;

class InterstitialFlowTest : public GameTestFixture {
protected:
    void hostWithAdReady(bool ready) {
        fakeHost(kLib, "isFullAdFinished", "()Z", ready);
        fakeHost(kLib, "doShowFullAd", "(Ljava/lang/String;)V");
    }
    void start() {
        FullAdsHandler::getInstance()->showFull([this] { ++continued; }, false, false);
    }
    bool blockerUp() const { return findNode("dialog_banLayer") != nullptr; }
    int continued = 0;
};

TEST_F(InterstitialFlowTest, NothingReadyContinuesOnceATenthOfASecondLater) {
    hostWithAdReady(false);
    start();
    EXPECT_TRUE(blockerUp());
    EXPECT_EQ(findNode("dialog_banLayer")->getLocalZOrder(), 10000);
    step(0.05f);
    EXPECT_EQ(continued, 0);
    step(0.1f);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(blockerUp());
    EXPECT_EQ(hostCallCount("doShowFullAd"), 0);
    // Six seconds outlast the countdown too, so a countdown left running would show up here as a
    // second continuation.
    step(6.0f);
    EXPECT_EQ(continued, 1);
}

TEST_F(InterstitialFlowTest, MissingHostCountsAsNothingReady) {
    start();
    step(0.2f);
    EXPECT_EQ(continued, 1);
}

TEST_F(InterstitialFlowTest, ClosedAdContinuesHalfASecondAfterTheCloseReport) {
    hostWithAdReady(true);
    start();
    EXPECT_EQ(hostCalls.back(), "doShowFullAd()");
    step(1.0f);
    EXPECT_EQ(continued, 0) << "the ad is showing";
    Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
    step(0.4f);
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(blockerUp());
    step(0.2f);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(blockerUp());
    Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
    step(6.0f);
    EXPECT_EQ(continued, 1);
}

// The countdown must end between 4.8 and 5.3 seconds. The close report that follows gets a full
// second, longer than its half-second delay, to prove that it triggers nothing.
TEST_F(InterstitialFlowTest, CountdownEndsAFlowWhoseCloseNeverCameAndALateReportRunsNothing) {
    hostWithAdReady(true);
    start();
    step(4.8f);
    EXPECT_EQ(continued, 0);
    step(0.5f);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(blockerUp());
    Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
    step(1.0f);
    EXPECT_EQ(continued, 1);
}

TEST_F(InterstitialFlowTest, ContinuationMayStartTheNextFlow) {
    hostWithAdReady(false);
    FullAdsHandler::getInstance()->showFull(
        [this] {
            ++continued;
            start();
        },
        true, false);
    // The first flow continues after 0.1 s and starts the second from inside its continuation.
    // Stopping at 0.14 s leaves the second flow's own delay unfinished, so its layer must be up
    // and must not be removed by the first flow's clean-up.
    step(0.14f);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(blockerUp()) << "the second flow is under way";
    step(0.2f);
    EXPECT_EQ(continued, 2);
    EXPECT_FALSE(blockerUp());
}

TEST_F(InterstitialFlowTest, BlockerSwallowsTapsMeantForTheScreenBelow) {
    int clicks = 0;
    MySprite* button = MySprite::createEmpty(
        engine::Size(200, 200), [&](engine::Ref*) { ++clicks; }, 1);
    button->setPosition(360, 640);
    scene()->addChild(button);
    hostWithAdReady(true);
    start();
    tap(engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 0);
    Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed();
    step(0.6f);
    // The same tap now counts, which proves that the first one was swallowed and did not simply
    // miss the button.
    tap(engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
