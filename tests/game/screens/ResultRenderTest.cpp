// Draws the result screen through the GL renderer (offscreen, software rasteriser) at the reference
// 720 x 1280: after 0 to 3 stars, with coins in flight, and after the video bonus. The frames stay in the
// build folder for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/SongModel.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "platform/CJavaHelper.h"
#include "platform/HostCallbacks.h"
#include "screens/GameOver.h"
#include "screens/TopBarLayer.h"
#include "tests/support/GameTestFixture.h"

namespace {

class ResultRenderTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        ASSERT_TRUE(openGLView()) << "the offscreen GL view must open";
        // Frames are drawn only for the shots: software rendering every frame of the animations is slow.
        engine::Director::getInstance()->setDrawEnabled(false);
        const std::string ads = host_class::kRewardedAdsLibrary;
        fakeHost(ads, "isRewardedAdLoaded", "()Z", engine::HostBridge::Value(true));
        fakeHost(ads, "requestAds", "()V");
        fakeHost(ads, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V");

        GameData::getInstance()->setCurSong(20004);
        GameData::getInstance()->setGoldNum(250);
        TopBarLayer* bar = TopBarLayer::create();
        bar->setAnchorPoint(engine::Vec2(0.5f, 0));
        bar->setPosition(360, 1280 - bar->getContentSize().height - 20);
        scene()->addChild(bar, 200);
    }
    GameOver* open(int stars) {
        GameOver* layer = GameOver::create();
        layer->setName("mGameOver");
        scene()->addChild(layer, 100);
        layer->setScore(40 + 40 * stars);
        layer->setBlockCount(186);
        layer->setStars(stars);
        layer->setBonusGold(stars);
        layer->initView();
        return layer;
    }
    engine::Image shoot(const std::string& name) {
        engine::Director::getInstance()->drawScene();
        engine::Image frame = engine::Screenshot::captureScreen();
        // In the test's own temporary folder; KORVANE_SHOT_DIR keeps them somewhere to look at.
        const char* keep = std::getenv("KORVANE_SHOT_DIR");
        const std::string dir = keep && *keep ? std::string(keep) : ::testing::TempDir() + "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(frame.saveToPNG(dir + "/" + name + ".png", false));
        return frame;
    }
    /// Brightness at design point (x, y), y up.
    static int light(const engine::Image& image, int x, int y) {
        const engine::Color4B c = image.pixelAt(x, image.getHeight() - 1 - y);
        return c.r + c.g + c.b;
    }
};

TEST_F(ResultRenderTest, EarnedStarsLightTheirSlotsAndTheOthersStayDim) {
    // Slot centres: (225, 995), (360, 1035), (495, 995).
    const int slots[3][2] = {{225, 995}, {360, 1035}, {495, 995}};
    for (int stars = 0; stars <= 3; ++stars) {
        SCOPED_TRACE(testing::Message() << stars << " stars");
        GameOver* layer = open(stars);
        step(8.0f);
        const engine::Image frame = shoot("result-" + std::to_string(stars) + "-stars");
        ASSERT_FALSE(frame.empty());
        for (int k = 0; k < 3; ++k) {
            const int brightness = light(frame, slots[k][0], slots[k][1]);
            if (k < stars) {
                EXPECT_GT(brightness, 550) << "slot " << k << " shows a lit star";
            } else {
                EXPECT_LT(brightness, 250) << "slot " << k << " stays a dark outline";
            }
        }
        layer->removeFromParent();
        step(0.1f);
    }
}

TEST_F(ResultRenderTest, TheLastSongOffersTheFirstSongNext) {
    GameData* data = GameData::getInstance();
    data->setCurSong(data->getSongList()[data->getSongCount() - 1]->getSongId());
    open(3);
    step(8.0f);
    const engine::Image frame = shoot("result-last-song-next-row");
    // The row's background spans the screen's middle at the row's height.
    EXPECT_GT(light(frame, 360, 460 + 85), 100);
}

TEST_F(ResultRenderTest, CoinsInFlightAndTheVideoBonus) {
    open(2);
    step(2.45f);  // 0.62 + 1.0 to leave, out at their burst points a little later
    shoot("result-coins-mid-flight");
    step(6.0f);
    GameOver* layer = dynamic_cast<GameOver*>(scene()->getChildByName("mGameOver"));
    ASSERT_NE(layer, nullptr);
    layer->onReceiveCallback(nullptr);
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(1.1f);
    shoot("result-video-coins");
    step(2.0f);
    shoot("result-video-paid");
    EXPECT_EQ(GameData::getInstance()->getGoldNum(), 250 + 12 + 20);
}

}  // namespace
