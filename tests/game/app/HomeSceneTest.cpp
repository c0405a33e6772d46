/*
 * Moves HomeScene between the song list, a run and the result, and checks which layers exist,
 * which are visible and how they are ordered. Layers are found by node name. addHomeLayer starts a
 * run, addOverLayer shows its result and addSongLayer brings the list back. GameData is a shared
 * singleton whose first-game flag decides what launch() opens, so a test that wants the list must
 * clear the flag before launching.
 */
#include <gtest/gtest.h>

#include "app/HomeScene.h"
#include "data/GameData.h"
#include "data/SongModel.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "gameplay/HomeLayer.h"
#include "gui/xomUITableView.h"
#include "screens/SongLayer.h"
#include "screens/TopBarLayer.h"
#include "tests/support/GameTestFixture.h"

namespace {

class HomeSceneTest : public GameTestFixture {
protected:
    HomeScene* launch() {
        home = HomeScene::create();
        engine::Director::getInstance()->replaceScene(home);
        step(0.05f);
        return home;
    }

    // A lookup by name yields one node and cannot reveal a duplicate, so this counts them; each
    // comparison adds 0 or 1.
    int children(const std::string& name) const {
        int n = 0;
        for (engine::Node* child : home->getChildren()) n += child->getName() == name;
        return n;
    }

    // Needs a scene that already has its top bar, since the lookup result is used directly.
    bool topBarShown() const { return home->getChildByName("mTopBarLayer")->isVisible(); }

    // Not owned by the fixture: it stays valid only while the director keeps the scene.
    HomeScene* home = nullptr;
};

TEST_F(HomeSceneTest, TheFirstLaunchRunsSong20004OverTheListAndItsGameOverClearsTheFlag) {
    // The flag is not touched beforehand, so the fixture's starting data has to count as a first
    // launch.
    launch();
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getCurSong(), 20004);
    ASSERT_NE(home->getChildByName("mHomeLayer"), nullptr);
    EXPECT_EQ(home->getChildByName("mHomeLayer")->getLocalZOrder(), 100);
    ASSERT_NE(home->getChildByName("mSongLayer"), nullptr) << "the list is built under the first run";
    EXPECT_FALSE(home->getChildByName("mSongLayer")->isVisible()) << "and not drawn under it";
    EXPECT_FALSE(topBarShown());
    EXPECT_EQ(home->getChildByName("mTopBarLayer")->getLocalZOrder(), 200);
    EXPECT_NE(home->getChildByName("setBtn"), nullptr);

    home->addOverLayer();
    // The flag is already cleared when the result opens, before the player gets back to the list.
    EXPECT_EQ(data->getFirstGame(), 0);
    ASSERT_NE(home->getChildByName("mGameOver"), nullptr);
    EXPECT_TRUE(topBarShown());

    home->getChildByName("mGameOver")->removeFromParent();  // the result layer leaves by itself
    home->addSongLayer();
    EXPECT_EQ(children("mSongLayer"), 1);
    EXPECT_TRUE(home->getChildByName("mSongLayer")->isVisible());
    EXPECT_EQ(children("mHomeLayer"), 0);
    EXPECT_EQ(children("SongBg"), 1) << "one background however often the list comes back";
    EXPECT_EQ(children("mTopBarLayer"), 1);
    EXPECT_EQ(data->getFirstGame(), 0);
}

TEST_F(HomeSceneTest, LaterLaunchesOpenTheListAndContinueReplacesTheRun) {
    GameData::getInstance()->setFirstGame(0);
    launch();
    EXPECT_EQ(home->getChildByName("mHomeLayer"), nullptr);
    ASSERT_NE(home->getChildByName("mSongLayer"), nullptr);
    EXPECT_TRUE(topBarShown());

    GameData::getInstance()->setCurSong(20008);
    home->addHomeLayer();
    // Kept only to compare addresses. The second addHomeLayer takes this layer out of the scene,
    // so it must not be dereferenced afterwards.
    engine::Node* first = home->getChildByName("mHomeLayer");
    EXPECT_EQ(home->getChildByName("mSongLayer"), nullptr);
    EXPECT_FALSE(topBarShown());
    home->addHomeLayer();  // the result layer's continue
    EXPECT_EQ(children("mHomeLayer"), 1);
    EXPECT_NE(home->getChildByName("mHomeLayer"), first);
}

TEST_F(HomeSceneTest, SettingsOpenOnceAndTheStoreShowsOneToastAtATime) {
    GameData::getInstance()->setFirstGame(0);
    launch();
    home->addSetLayer();
    // The second call must leave the open layer alone and not stack another on it.
    home->addSetLayer();
    EXPECT_EQ(children("SettingLayer"), 1);
    EXPECT_EQ(home->getChildByName("SettingLayer")->getLocalZOrder(), 2001);
    home->onShowShopCallback(nullptr);
    home->onShowShopCallback(nullptr);
    EXPECT_EQ(children("mTextDialog"), 1);
    EXPECT_EQ(home->getChildByName("mTextDialog")->getLocalZOrder(), 110);
    // Three seconds are enough for the toast to remove itself. The next call must then show a new
    // one, so the limit applies only while a toast is present.
    step(3.0f);
    EXPECT_EQ(children("mTextDialog"), 0);
    home->onShowShopCallback(nullptr);
    EXPECT_EQ(children("mTextDialog"), 1);
}

TEST_F(HomeSceneTest, TheRunHidesTheSongBackgroundAndLetsItsPictureGoUntilItsOwnGameOver) {
    GameData::getInstance()->setFirstGame(0);
    launch();
    // One pointer serves the whole test because the background stays in the scene and is only
    // hidden and shown.
    auto* bg = home->getChildByName<engine::Sprite*>("SongBg");
    ASSERT_NE(bg, nullptr);
    engine::Texture2D* picture = bg->getTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(bg->isVisible());

    GameData::getInstance()->setCurSong(20008);
    home->addHomeLayer();
    EXPECT_FALSE(bg->isVisible());
    EXPECT_TRUE(picture->getPixels().empty()) << "no copy held under the run";
    EXPECT_EQ(bg->getTexture(), picture) << "the same picture comes back, decoded again on its next draw";

    // Calling the callback directly ends the run without playing it.
    home->getChildByName<HomeLayer*>("mHomeLayer")->GameCallBack();  // the run is over: the result shows
    EXPECT_TRUE(bg->isVisible());
    home->addHomeLayer();  // continue: a new run covers it again
    EXPECT_FALSE(bg->isVisible());
    home->addSongLayer();
    EXPECT_TRUE(bg->isVisible());
    EXPECT_EQ(children("SongBg"), 1);
}

TEST_F(HomeSceneTest, TheResultOfARunIsStoredAndARestartReadsItBack) {
    GameData* data = GameData::getInstance();
    data->setFirstGame(0);
    data->setGoldNum(40);
    launch();
    data->setCurSong(20008);
    home->addHomeLayer();
    auto* run = home->getChildByName<HomeLayer*>("mHomeLayer");
    // The counters are written straight into the run layer, so no play is needed before the result
    // reads them. The stored best is the 120 passed tiles, not the 150 blocks.
    run->m_passedCount = 120;
    run->m_blockCount = 150;
    run->m_starCount = 2;
    run->m_diamondCount = 3;
    home->addOverLayer();
    step(8.0f);  // the coins fly to the top bar and are credited
    // The test asks only that gold grew, then uses the actual amount for the check after the
    // restart, so it does not depend on how the reward is worked out.
    int gold = data->getGoldNum();
    EXPECT_GT(gold, 40);

    restartGameSingletons();
    // The restart replaces the singletons, so the old pointer must be fetched again before use.
    data = GameData::getInstance();
    EXPECT_EQ(data->getGoldNum(), gold);
    EXPECT_EQ(data->getFirstGame(), 0);
    EXPECT_EQ(data->getSongByID(20008)->getSongBestTiles(), 120);
    EXPECT_EQ(data->getSongByID(20008)->getSongStar(), 2);
}

TEST_F(HomeSceneTest, AScenePushedOverTheListLeavesItAsItWas) {
    GameData::getInstance()->setFirstGame(0);
    launch();
    auto* list = home->getChildByName<SongLayer*>("mSongLayer");
    engine::TableView* table = list->getTableView()->getTableView();
    // 300 units away from the top, so a list that was reset by the push or pop would show a
    // different offset.
    table->setContentOffset(engine::Vec2(0, table->minContainerOffset().y + 300), false);
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    step(0.1f);
    engine::Director::getInstance()->popScene();
    step(0.1f);
    // The same address means the layer was kept and not built again.
    EXPECT_EQ(home->getChildByName("mSongLayer"), list);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y + 300);
    EXPECT_EQ(table->getCellsUsed().size(), 5u);
}

}  // namespace
