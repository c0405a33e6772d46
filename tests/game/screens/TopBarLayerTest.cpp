/*
 * Checks the gold counter at the top of the screen and the manager that keeps track of the live
 * bar. Gold is changed in the game data, and the label follows only once UpdateGold is posted. The
 * lifetime tests drop every reference to a bar and step a frame, then check that the manager and
 * the notification centre no longer know it.
 */
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "engine/base/RefPtr.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/TopBarLayer.h"
#include "screens/TopBarManager.h"
#include "tests/support/GameTestFixture.h"

namespace {

class TopBarLayerTest : public GameTestFixture {
protected:
    /// Adds the bar as the home scene does.
    TopBarLayer* addBar() {
        // The bar is placed from its own content size, 20 units below the window's upper edge, and
        // the scene keeps it alive; the returned pointer owns nothing.
        TopBarLayer* bar = TopBarLayer::create();
        bar->setName("mTopBarLayer");
        bar->setAnchorPoint(engine::Vec2(0.5f, 0));
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        bar->setPosition(win.width / 2, win.height - bar->getContentSize().height - 20);
        scene()->addChild(bar, 200);
        return bar;
    }
    std::string shownGold() const {
        // The cast turns a missing node or one of another type into nullptr, and the text returned
        // then makes the failed comparison readable.
        auto* label = dynamic_cast<engine::Label*>(findNode("mTopBarLayer/mGoldBg/mGoldLabel"));
        return label ? label->getString() : "(no label)";
    }
};

TEST_F(TopBarLayerTest, ShowsTheGoldAndRedrawsOnlyOnUpdateGold) {
    // Set before the bar is created, so the first text comes from creation and not from a
    // notification.
    GameData::getInstance()->setGoldNum(42);
    addBar();
    EXPECT_EQ(shownGold(), "42");

    GameData::getInstance()->setGoldNum(1000000);
    EXPECT_EQ(shownGold(), "42") << "the bar waits for the notification";
    engine::NotificationCenter::getInstance()->postNotification("UpdateGold");
    // The counter shows at most 999999, while the data may hold more.
    EXPECT_EQ(shownGold(), "999999");
}

TEST_F(TopBarLayerTest, HidingTheBarHidesItsCounterBackground) {
    TopBarLayer* bar = addBar();
    // The pill is a child of the icon, and its own visibility flag must follow the bar's in both
    // directions.
    engine::Node* pill = bar->getGoldIcon()->getChildByName("goldBgNew");
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->isVisible());

    bar->setNodeVisible(false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(pill->isVisible());
    bar->setNodeVisible(true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(pill->isVisible());
}

TEST_F(TopBarLayerTest, GoldIconPositionFollowsTheLiveBarAndIsZeroWithoutOne) {
    // The extra reference keeps the bar valid after it leaves the scene, so the test decides when
    // it dies.
    engine::RefPtr<TopBarLayer> bar(addBar());
    EXPECT_EQ(TopBarManager::getInstance()->getTopBarLayer(), bar.get());
    engine::Sprite* icon = bar->getGoldIcon();
    const engine::Size size = icon->getContentSize();
    // With an empty picture the centre would fall on the corner and the comparison would prove
    // little.
    ASSERT_GT(size.width, 0) << "song/gold2.png did not load";
    const engine::Vec2 expected = icon->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    engine::Vec2 at = TopBarManager::getInstance()->getGoldIconGlobalPos();
    EXPECT_FLOAT_EQ(at.x, expected.x);
    EXPECT_FLOAT_EQ(at.y, expected.y);
    // Near the top left corner of the window, inside it.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_LT(at.x, win.width / 3);
    EXPECT_GT(at.y, win.height - 100);
    EXPECT_LT(at.y, win.height);

    // Kept only as a key for the observer look-up after the bar is destroyed; it must not be
    // dereferenced.
    const void* gone = bar.get();
    // Three holders let go in turn: the scene, the test's reference and the autorelease pool.
    bar->removeFromParent();
    bar = nullptr;
    step(0.02f);  // the autorelease pool lets go of it at the end of the frame
    EXPECT_EQ(TopBarManager::getInstance()->getTopBarLayer(), nullptr);
    at = TopBarManager::getInstance()->getGoldIconGlobalPos();
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_FALSE(engine::NotificationCenter::getInstance()->hasObserver(gone, "UpdateGold"));
}

TEST_F(TopBarLayerTest, AnOlderBarDyingKeepsTheNewerOne) {
    // The older bar is registered first and then replaced by the newer one. Its destruction may
    // clear the manager's pointer only if that pointer is still its own.
    engine::RefPtr<TopBarLayer> first(TopBarLayer::create());
    TopBarLayer* second = addBar();
    first = nullptr;
    step(0.02f);
    EXPECT_EQ(TopBarManager::getInstance()->getTopBarLayer(), second);
}

}  // namespace
