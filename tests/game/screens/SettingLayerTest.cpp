/*
 * Checks the settings page from the outside: its layout, the sound switch, the advertising banner
 * and its hold on touches. The host functions are faked before the page opens, and the banner is
 * followed through the text of the calls recorded in hostCalls. The sound state is shared with
 * GameData, from which the switch takes its first state and to which a tap writes. Audio calls are
 * recorded too, so a test that counts clicks clears them first.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/GameData.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "platform/CJavaHelper.h"
#include "screens/SettingItem.h"
#include "screens/SettingLayer.h"
#include "screens/Switcher.h"
#include "tests/support/GameTestFixture.h"

namespace {

// The helpers look nodes up by path at every call, so open() must have run before switcher() can
// find anything.
class SettingLayerTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        const std::string lib = host_class::kFunctionLibrary;
        fakeHost(lib, "setBannerVisible", "(Z)V");
        // The version text that the about row is expected to show.
        fakeHost(lib, "getCurVersionName", "()Ljava/lang/String;", engine::HostBridge::Value(std::string("2.4.1")));
    }

    SettingLayer* open() {
        SettingLayer* layer = SettingLayer::create();
        layer->setName("SettingLayer");
        scene()->addChild(layer, 2001);
        step(0.1f);
        return layer;
    }
    int effects(const std::string& path) const {
        int count = 0;
        for (const engine::AudioCall& call : audio()->getCalls()) {
            // Matches one effect by its exact path; the check for empty arguments guards the read
            // of args[0].
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == path) ++count;
        }
        return count;
    }
    // Takes the argument as text, "true" or "false", because it is matched against the whole
    // recorded call, such as "setBannerVisible(true)".
    int banners(const std::string& shown) const {
        int count = 0;
        for (const std::string& call : hostCalls) count += call == "setBannerVisible(" + shown + ")";
        return count;
    }
    // An empty name leaves the path ending in a slash, which is used below to reach the rows'
    // container itself.
    static std::string row(const std::string& name) { return "SettingLayer/mScrollView/mRows/" + name; }
    // Null when the page is not open or when the node there is not a Switcher.
    Switcher* switcher() const { return dynamic_cast<Switcher*>(findNode(row("mSoundItem/mSwitcher"))); }
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    static std::string picture(engine::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->getKey() : "(none)";
    }
};

TEST_F(SettingLayerTest, ShowsTheBackButtonAndThreeRowsAtTheTopOfTheList) {
    open();
    engine::Node* back = findNode("SettingLayer/mBackBtn");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLocalZOrder(), 100);
    // With the anchor at the top right corner, the button stands 25 units from both edges of the
    // 720 x 1280 page: 720 - 695 and 1280 - 1255.
    EXPECT_EQ(back->getPosition(), engine::Vec2(695, 1255));
    EXPECT_EQ(back->getAnchorPoint(), engine::Vec2(1, 1));

    auto* scroll = dynamic_cast<engine::ScrollView*>(findNode("SettingLayer/mScrollView"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), engine::Size(720, 1000));
    EXPECT_EQ(scroll->getPosition(), engine::Vec2(0, 150));

    // The rows stand where a 580-unit list with its top at the top of the view puts them.
    const struct {
        const char* name;
        // The sum of the view's bottom (150), the gap under the list (1000 - 580 = 420) and the
        // row's height within the list. The about row comes to 900, language to 1000 and sound to
        // 1100, so the rows stand 100 apart.
        float worldY;
        // Null where the title is not compared; those rows still need a label, and its position is
        // checked.
        const char* title;
        bool arrow;
    } rows[] = {{"mAboutItem", 150 + 420 + 330, "Korvane", false},
                {"mLanguageItem", 150 + 420 + 430, nullptr, true},
                {"mSoundItem", 150 + 420 + 530, nullptr, false}};
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.name);
        auto* item = dynamic_cast<SettingItem*>(findNode(row(expected.name)));
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(centreOf(item).x, 360, 0.01);
        EXPECT_NEAR(centreOf(item).y, expected.worldY, 0.01);
        EXPECT_EQ(picture(item), "setting/sz_bg_1.png");
        EXPECT_EQ(item->getHasArraw(), expected.arrow);
        auto* title = dynamic_cast<engine::Label*>(item->getTitleTTF());
        ASSERT_NE(title, nullptr);
        // Also keeps a null pointer out of the string comparison.
        if (expected.title) {
            EXPECT_EQ(title->getString(), expected.title);
        }
        EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0, 0.5f));
        EXPECT_NEAR(title->getPositionX(), 0.25f * item->getContentSize().width, 0.01);
        EXPECT_NEAR(item->getIcon()->getPositionX(), 0.105f * item->getContentSize().width, 0.01);
    }
    auto* version = dynamic_cast<engine::Label*>(findNode(row("mAboutItem/mVersionLabel")));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "2.4.1");
    ASSERT_NE(switcher(), nullptr);
    EXPECT_EQ(switcher()->getStatus(), SWITCHER_STATUS_ON);
    // The sound row's tag follows the sound state: 1 when the page opens with sound on, 0 when it
    // opens with sound off.
    EXPECT_EQ(findNode(row("mSoundItem"))->getTag(), 1);
}

TEST_F(SettingLayerTest, TouchesOnTheRowsLeaveTheListWhereItIs) {
    open();
    engine::Node* rows = findNode(row(""));
    const engine::Vec2 before = rows->getPosition();
    tap(centreOf(findNode(row("mAboutItem"))));
    step(0.5f);
    // Starts inside the list, whose rows fill world y 570 to 1150, and pulls it up by 100 units.
    drag(engine::Vec2(360, 600), engine::Vec2(360, 700), 0.3f);
    // Gives the list time to spring back; right after the drag it may still be out of place.
    step(1.0f);
    EXPECT_EQ(rows->getPosition(), before) << "the rows spring back to the top of the view, not to its bottom";
}

TEST_F(SettingLayerTest, TheSoundSwitchTurnsEffectsOffSilentlyAndOnWithAClick) {
    open();
    Switcher* sw = switcher();
    ASSERT_NE(sw, nullptr);
    // Cleared once, so the counts below are totals for both taps: still 0 after switching off, 1
    // after switching on.
    audio()->clearCalls();

    tap(centreOf(sw));
    EXPECT_FALSE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(sw->getStatus(), SWITCHER_STATUS_OFF);
    EXPECT_EQ(picture(sw), "setting/sz_bt_1_2.png");
    EXPECT_EQ(effects("mp3/btn.mp3"), 0) << "switching off is silent";

    tap(centreOf(sw));
    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(picture(sw), "setting/sz_bt_1_1.png");
    EXPECT_EQ(effects("mp3/btn.mp3"), 1) << "switching on plays the click";
}

TEST_F(SettingLayerTest, SlidingOffTheSwitchBeforeLiftingChangesNothing) {
    open();
    Switcher* sw = switcher();
    ASSERT_NE(sw, nullptr);
    const engine::Vec2 centre = centreOf(sw);
    // Off and back on again before lifting still counts as having left.
    drag(centre, centre + engine::Vec2(0, 200), 0.2f);
    // From the centre, one full width to the side ends half a width beyond the switch's edge.
    drag(centre, centre + engine::Vec2(sw->getContentSize().width, 0), 0.2f);
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    // Sent by hand because drag() takes just a start and an end and cannot describe a path that
    // leaves and returns. All four calls carry the same touch id, so they make up one touch, and
    // it is lifted exactly on the centre.
    view->handleTouchBegin(1, centre);
    view->handleTouchMove(1, centre + engine::Vec2(0, 300));
    view->handleTouchMove(1, centre);
    view->handleTouchEnd(1, centre);
    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(sw->getStatus(), SWITCHER_STATUS_ON);
}

TEST_F(SettingLayerTest, ARestartTurnsSoundEffectsOnAgain) {
    open();
    tap(centreOf(switcher()));
    // Fatal, because with sound still on the check after the restart would prove nothing.
    ASSERT_FALSE(GameData::getInstance()->getIsVoiceEnable());
    scene()->removeAllChildren();
    restartGameSingletons();
    // Registered anew after the restart, before open() makes the page ask for the banner again.
    fakeHost(host_class::kFunctionLibrary, "setBannerVisible", "(Z)V");

    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
    open();
    EXPECT_EQ(switcher()->getStatus(), SWITCHER_STATUS_ON);
}

TEST_F(SettingLayerTest, ASwitchMadeOffShowsTheOffPicture) {
    // Set before open(), since the switch takes its picture and status from this value when it is
    // made.
    GameData::getInstance()->setIsVoiceEnable(false);
    open();
    EXPECT_EQ(switcher()->getStatus(), SWITCHER_STATUS_OFF);
    EXPECT_EQ(picture(switcher()), "setting/sz_bt_1_2.png");
    EXPECT_EQ(findNode(row("mSoundItem"))->getTag(), 0);
}

TEST_F(SettingLayerTest, TheBannerShowsWhileSettingsAreOpenAndHidesAfter) {
    open();
    EXPECT_EQ(banners("true"), 1);
    EXPECT_EQ(banners("false"), 0);

    // A scene pushed over the settings (an ad) and popped again neither rebuilds the view nor loses the banner.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    step(0.1f);
    engine::Director::getInstance()->popScene();
    step(0.1f);
    // The second call comes from the return to the settings: the page asks for the banner each
    // time it comes back on stage, while its children are built once.
    EXPECT_EQ(banners("true"), 2);
    int backButtons = 0;
    for (engine::Node* child : findNode("SettingLayer")->getChildren()) backButtons += child->getName() == "mBackBtn";
    EXPECT_EQ(backButtons, 1);

    audio()->clearCalls();
    tap(centreOf(findNode("SettingLayer/mBackBtn")));
    step(0.1f);
    EXPECT_EQ(findNode("SettingLayer"), nullptr);
    EXPECT_EQ(effects("mp3/btn.mp3"), 1);
    // Looks at the last host call, so a later request to show the banner would fail here.
    EXPECT_EQ(hostCalls.back(), "setBannerVisible(false)");
}

TEST_F(SettingLayerTest, NothingUnderTheSettingsCanBeTouched) {
    int taps = 0;
    // Covers the whole page, being 720 x 1280 and centred at (360, 640), so a touch that gets
    // through anywhere would be counted.
    MySprite* under = MySprite::createEmpty(
        engine::Size(720, 1280), [&taps](engine::Ref*) { ++taps; }, 0);
    under->setPosition(360, 640);
    scene()->addChild(under);
    open();
    // Lies below the scroll view, which begins at y = 150, while the next tap lands inside it.
    // Both the bare part of the page and the list must hold the touch back.
    tap(engine::Vec2(100, 60));
    tap(engine::Vec2(360, 640));
    step(0.1f);
    EXPECT_EQ(taps, 0);
}

}  // namespace
