/*
 * Checks when a reward's gold is credited, posted and reported while its coins fly to their end
 * position. start() creates the dialog, gives it callbacks that count, puts it on the stage, sets
 * it up and calls initView() last. The tests then run frames by amounts worked out with landing()
 * and compare the gold and the counters before and after that moment. The counters belong to the
 * fixture, so a test that runs several dialogs must set them back to zero itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "gui/xomUiHelper.h"
#include "screens/CollectRewardDialog.h"
#include "tests/support/GameTestFixture.h"

namespace {

class CollectRewardDialogTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        GameData::getInstance()->setGoldNum(100);
        // The fixture is the observer's key, and the callback writes to the fixture's counter, so
        // TearDown() has to remove it before the fixture goes.
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++goldPosts; }, "UpdateGold");
        // Sounds of the set-up are dropped, so effects() counts only what a test causes.
        audio()->clearCalls();
    }
    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        dialog = nullptr;
        GameTestFixture::TearDown();
    }
    void start(LOTTERY_REWARD_TYPE type, int count, bool save = true, float delay = 0) {
        dialog = CollectRewardDialog::create(type, count);
        dialog->setFinishCallback([this](engine::Ref* sender) {
            EXPECT_EQ(sender, dialog.get());
            ++finishes;
        });
        dialog->setProcessCallback([this](engine::Ref*) { ++processes; });
        scene()->addChild(dialog.get(), 1000);
        dialog->setInitPos(engine::Vec2(360, 700));
        dialog->setEndPos(engine::Vec2(60, 1230));
        dialog->setNeedSaveRewardResult(save);
        dialog->setDelayTimes(delay);
        dialog->initView();
    }
    /// When the last coin lands, from initView().
    float landing() const {
        // Coins start 0.07 s apart and each needs 0.93 s. With 8 coins and a delay of 0.5 the last
        // one lands at 0.49 + 0.5 + 0.93 = 1.92 s.
        return 0.07f * static_cast<float>(dialog->getCoinCount() - 1) + dialog->getDelayTimes() + 0.93f;
    }
    int effects(const std::string& path) const {
        int count = 0;
        for (const engine::AudioCall& call : audio()->getCalls()) {
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == path) ++count;
        }
        return count;
    }
    int gold() const { return GameData::getInstance()->getGoldNum(); }
    bool onStage() const { return dialog->getParent() != nullptr; }

    // A reference of the test's own, so onStage() and getCoinCount() still work after the dialog
    // has left the stage.
    engine::RefPtr<CollectRewardDialog> dialog;
    int goldPosts = 0;
    int finishes = 0;
    int processes = 0;
};

TEST_F(CollectRewardDialogTest, CreditsWhenTheLastCoinLands) {
    struct Case {
        LOTTERY_REWARD_TYPE type;
        int count;
        bool save;
        int credited;
        int posts;
    };
    // A gold reward of 0, or one that is not to be saved, still posts its update once. A diamond
    // reward neither changes the gold nor posts.
    const Case cases[] = {
        {LOTTERY_REWARD_TYPE_GOLD, 13, true, 13, 1},
        {LOTTERY_REWARD_TYPE_GOLD, 0, true, 0, 1},
        {LOTTERY_REWARD_TYPE_GOLD, 13, false, 0, 1},
        {LOTTERY_REWARD_TYPE_DIAMOND, 13, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", count " << c.count << ", save " << c.save);
        GameData::getInstance()->setGoldNum(100);
        goldPosts = finishes = processes = 0;
        start(c.type, c.count, c.save, 0.5f);
        // The number of coins does not follow from the reward, so it is read from the dialog and
        // the timing is built on it.
        const int coins = dialog->getCoinCount();
        EXPECT_GE(coins, 6);
        EXPECT_LE(coins, 8);
        EXPECT_EQ(static_cast<int>(dialog->getChildrenCount()), coins);

        // The last coin but one lands 0.07 s before the last. At 0.05 s before the end exactly one
        // coin is in flight, hence coins - 1 process calls.
        step(landing() - 0.05f);
        EXPECT_EQ(gold(), 100);
        EXPECT_EQ(finishes, 0);
        EXPECT_EQ(processes, coins - 1);
        EXPECT_TRUE(onStage());
        step(0.1f);
        EXPECT_EQ(gold(), 100 + c.credited);
        EXPECT_EQ(goldPosts, c.posts);
        EXPECT_EQ(finishes, 1);
        EXPECT_FALSE(onStage());
        // One more second shows that the credit is not given a second time.
        step(1);
        EXPECT_EQ(gold(), 100 + c.credited);
    }
}

TEST_F(CollectRewardDialogTest, CoinsBurstToDifferentPlaces) {
    start(LOTTERY_REWARD_TYPE_GOLD, 5);
    EXPECT_EQ(effects("mp3/gold.mp3"), 0) << "the sound is scheduled, not played at once";
    step(0.03f);
    EXPECT_EQ(effects("mp3/gold.mp3"), 1);
    // Coin i stands at its burst point from 0.6 s to 0.63 s after its own delay of 0.07 i.
    std::set<std::pair<int, int>> spots;
    float now = 0.03f;
    for (int i = 0; i < dialog->getCoinCount(); ++i) {
        // step() takes a span and not a moment, so the time already run is taken off: 0.585 s for
        // coin 0, then 0.07 s for each next one.
        step(0.07f * static_cast<float>(i) + 0.615f - now);
        now = 0.07f * static_cast<float>(i) + 0.615f;
        const engine::Vec2 at =
            dialog->getChildren().at(static_cast<size_t>(i))->getPosition() - engine::Vec2(360, 700);
        // Whole units keep tiny float differences from passing as different places. The set is as
        // large as the number of coins only if no two share a spot.
        spots.insert({static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))});
        EXPECT_GT(at.length(), 100) << "coin " << i << " burst out by 1.05 of an offset";
        EXPECT_LT(at.length(), 200) << "coin " << i;
    }
    EXPECT_EQ(static_cast<int>(spots.size()), dialog->getCoinCount());
}

TEST_F(CollectRewardDialogTest, RemovedMidFlightCreditsOnce) {
    start(LOTTERY_REWARD_TYPE_GOLD, 20, true, 0.2f);
    // The first coin would land at 0.2 + 0.93 = 1.13 s, so none has landed yet and the removal
    // itself has to credit all 20.
    step(0.8f);
    dialog->removeFromParent();
    EXPECT_EQ(gold(), 120);
    EXPECT_EQ(goldPosts, 1);
    EXPECT_EQ(finishes, 0);
    step(2);
    EXPECT_EQ(gold(), 120);
    EXPECT_EQ(goldPosts, 1);
}

TEST_F(CollectRewardDialogTest, APushedSceneHoldsTheCoinsUntilItIsPopped) {
    start(LOTTERY_REWARD_TYPE_GOLD, 20);
    step(0.3f);
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    step(3);
    EXPECT_EQ(gold(), 100) << "nothing lands while the scene is covered";
    EXPECT_EQ(goldPosts, 0);
    engine::Director::getInstance()->popScene();
    // With the 0.3 s run before the cover, this passes the last landing by 0.3 s.
    step(landing());
    EXPECT_EQ(gold(), 120);
    EXPECT_EQ(finishes, 1);
}

TEST_F(CollectRewardDialogTest, TouchGuardBlocksButtonsUntilTheCoinsAreGone) {
    int clicks = 0;
    MySprite* button = xom_CreateMySprite(
        "over/js_bt_11.png", [&clicks](engine::Ref*) { ++clicks; }, kClickEffectNone);
    ASSERT_NE(button, nullptr);
    button->setPosition(360, 400);
    scene()->addChild(button, 10);
    start(LOTTERY_REWARD_TYPE_GOLD, 3);
    step(0.5f);
    // No coin lands before 0.93 s, so the guard is still up. The same tap counts once the dialog
    // is gone, which shows that this one was aimed right.
    tap(engine::Vec2(360, 400));
    step(0.1f);
    EXPECT_EQ(clicks, 0);
    step(landing());
    ASSERT_FALSE(onStage());
    tap(engine::Vec2(360, 400));
    step(0.1f);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
