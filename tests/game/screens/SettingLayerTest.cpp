/*
 * Opens the settings screen on a real scene, drives it with simulated touches and stepped frames,
 * and checks what it shows, stores and asks of the host. Nodes are found by slash-separated name
 * paths and touched at their world centres, so the layer needs its name before a path can reach
 * it. Results are read back from GameData, from UserDefault, from the audio calls the null backend
 * recorded and from the host calls the fixture recorded. Time passes through step(), which is why
 * the waits between presses matter as much as the presses.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "i18n/MultiLangLabelTTF.h"
#include "platform/CJavaHelper.h"
#include "screens/CalibrationLayer.h"
#include "screens/OffsetStepper.h"
#include "screens/SettingItem.h"
#include "screens/SettingLayer.h"
#include "screens/Switcher.h"
#include "screens/VolumeSlider.h"
#include "tests/support/GameTestFixture.h"

namespace {

class SettingLayerTest : public GameTestFixture {
protected:
    // Both host functions are faked before a layer exists. The banner fake lets hostCalls record
    // the showing and hiding, and the version fake gives the about row a fixed text, 2.4.1, to
    // compare with.
    void SetUp() override {
        GameTestFixture::SetUp();
        const std::string lib = host_class::kFunctionLibrary;
        fakeHost(lib, "setBannerVisible", "(Z)V");
        fakeHost(lib, "getCurVersionName", "()Ljava/lang/String;", engine::HostBridge::Value(std::string("2.4.1")));
    }

    // The name must be set here because the paths given to findNode start with it. The returned
    // layer is held by the scene and is gone once the back button has closed it.
    SettingLayer* open() {
        SettingLayer* layer = SettingLayer::create();
        layer->setName("SettingLayer");
        scene()->addChild(layer, 2001);
        step(0.4f);  // past the moment in which the settings take no press
        return layer;
    }
    // Counts the plays of one file since the last clearCalls(), so a test that wants only its own
    // sounds clears the record first. The check for empty arguments comes before args[0] is read.
    int effects(const std::string& path) const {
        int count = 0;
        for (const engine::AudioCall& call : audio()->getCalls()) {
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == path) ++count;
        }
        return count;
    }
    // The fixture records a host call as its name with the arguments in brackets, so shown is the
    // text "true" or "false". No test here clears hostCalls, so the opening of the screen is
    // counted too.
    int banners(const std::string& shown) const {
        int count = 0;
        for (const std::string& call : hostCalls) count += call == "setBannerVisible(" + shown + ")";
        return count;
    }
    // An empty name leaves a path ending in a slash, which the scrolling test uses to get the node
    // that holds the rows.
    static std::string row(const std::string& name) { return "SettingLayer/mScrollView/mRows/" + name; }
    // Gives nullptr both when the node is missing and when it is of another type, so tests assert
    // on it before they use it.
    Switcher* switcher() const { return dynamic_cast<Switcher*>(findNode(row("mSoundItem/mSwitcher"))); }
    // Converts the middle of the node's own content box to world space, so the point stays right
    // for rows nested in the scrolled list. The node must not be null.
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // The texture's key is its image path. A missing sprite or texture gives "(none)", so a
    // comparison fails with readable text instead of dereferencing null.
    static std::string picture(engine::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->getKey() : "(none)";
    }
};

TEST_F(SettingLayerTest, ShowsTheBackButtonAndTheRowsAtTheTopOfTheList) {
    open();
    engine::Node* back = findNode("SettingLayer/mBackBtn");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLocalZOrder(), 100);
    // With the anchor at the top right corner, this leaves 25 units to the right and top edges of
    // the 720 x 1280 screen.
    EXPECT_EQ(back->getPosition(), engine::Vec2(695, 1255));
    EXPECT_EQ(back->getAnchorPoint(), engine::Vec2(1, 1));

    auto* scroll = dynamic_cast<engine::ScrollView*>(findNode("SettingLayer/mScrollView"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), engine::Size(720, 1000));
    EXPECT_EQ(scroll->getPosition(), engine::Vec2(0, 150));

    // The rows stand where a 980-unit list with its top at the top of the view puts them, 100 apart.
    const struct {
        const char* name;
        // World height of the row's centre: 150 is the bottom of the view, 20 is what a 980-unit
        // list leaves free in the 1000-unit view, and the last term is the row's height within the
        // list. The sound row comes to 1100 and the about row to 500.
        float worldY;
        // Either a string-table key or literal text; the loop below decides which by the label's
        // type.
        const char* title;
        bool arrow;
    } rows[] = {{"mAboutItem", 150 + 20 + 330, "Korvane", false},
                {"mLanguageItem", 150 + 20 + 430, "language", true},
                {"mCalibrateItem", 150 + 20 + 530, "setting_calibrate", true},
                {"mOffsetItem", 150 + 20 + 630, "setting_audio_offset", false},
                {"mEffectsItem", 150 + 20 + 730, "setting_effects", false},
                {"mMusicItem", 150 + 20 + 830, "setting_music", false},
                {"mSoundItem", 150 + 20 + 930, "setting_sound", false}};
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
        // The about row's title is the game's name as it stands; the others show a string-table key.
        if (auto* localised = dynamic_cast<MultiLangLabelTTF*>(title)) {
            EXPECT_EQ(localised->getLocalStringKey(), expected.title);
        } else {
            EXPECT_EQ(title->getString(), expected.title);
        }
        EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0, 0.5f));
        // The anchor's x is 0, so this is where the text begins: a quarter of the row's width from
        // its left edge.
        EXPECT_NEAR(title->getPositionX(), 0.25f * item->getContentSize().width, 0.01);
        EXPECT_NEAR(item->getIcon()->getPositionX(), 0.105f * item->getContentSize().width, 0.01);
    }
    auto* version = dynamic_cast<engine::Label*>(findNode(row("mAboutItem/mVersionLabel")));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "2.4.1");
    ASSERT_NE(switcher(), nullptr);
    EXPECT_EQ(switcher()->getStatus(), SWITCHER_STATUS_ON);
    // The row's tag mirrors the switch, 1 for on and 0 for off.
    EXPECT_EQ(findNode(row("mSoundItem"))->getTag(), 1);
}

TEST_F(SettingLayerTest, TouchesOnTheRowsLeaveTheListWhereItIs) {
    open();
    engine::Node* rows = findNode(row(""));
    const engine::Vec2 before = rows->getPosition();
    tap(centreOf(findNode(row("mAboutItem"))));
    step(0.5f);
    // The 980-unit list is shorter than its view, so a drag of 100 units may move it only for as
    // long as the finger is down. The second stepped afterwards gives it time to spring back
    // before the exact comparison.
    drag(engine::Vec2(360, 600), engine::Vec2(360, 700), 0.3f);
    step(1.0f);
    EXPECT_EQ(rows->getPosition(), before) << "the rows spring back to the top of the view, not to its bottom";
}

TEST_F(SettingLayerTest, TheSoundSwitchTurnsEffectsOffSilentlyAndOnWithAClick) {
    open();
    Switcher* sw = switcher();
    ASSERT_NE(sw, nullptr);
    // Clears whatever opening the screen played, so the counts below start from zero.
    audio()->clearCalls();

    tap(centreOf(sw));
    EXPECT_FALSE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(sw->getStatus(), SWITCHER_STATUS_OFF);
    EXPECT_EQ(picture(sw), "setting/sz_bt_1_2.png");
    EXPECT_EQ(effects("mp3/btn.mp3"), 0) << "switching off is silent";

    tap(centreOf(sw));
    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(picture(sw), "setting/sz_bt_1_1.png");
    // The count still runs from the clear above, so the one click belongs to the second tap and
    // the first tap added none.
    EXPECT_EQ(effects("mp3/btn.mp3"), 1) << "switching on plays the click";
}

TEST_F(SettingLayerTest, SlidingOffTheSwitchBeforeLiftingChangesNothing) {
    open();
    Switcher* sw = switcher();
    ASSERT_NE(sw, nullptr);
    const engine::Vec2 centre = centreOf(sw);
    // Off and back on again before lifting still counts as having left.
    drag(centre, centre + engine::Vec2(0, 200), 0.2f);
    // Starting from the centre, a full width sideways ends half a width beyond the switch's edge.
    drag(centre, centre + engine::Vec2(sw->getContentSize().width, 0), 0.2f);
    // The out-and-back path is fed to the view as raw events of one touch id. It ends on the
    // centre, so the lift alone looks like a valid press and only the remembered leaving can
    // reject it.
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchBegin(1, centre);
    view->handleTouchMove(1, centre + engine::Vec2(0, 300));
    view->handleTouchMove(1, centre);
    view->handleTouchEnd(1, centre);
    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(sw->getStatus(), SWITCHER_STATUS_ON);
}

TEST_F(SettingLayerTest, TheSoundSwitchAndTheVolumesHoldAfterARestart) {
    open();
    tap(centreOf(switcher()));
    ASSERT_FALSE(GameData::getInstance()->getIsVoiceEnable());
    EXPECT_EQ(findNode(row("mSoundItem"))->getTag(), 0) << "the row's tag follows the switch";
    // Dragging a slider is heard at once; it is kept when the finger lifts.
    engine::Node* track = findNode(row("mMusicItem/mSlider/mTrack"));
    ASSERT_NE(track, nullptr);
    // Turns a fraction of the track's width into a world point at mid-height; 0.35 should
    // therefore give a volume of 35.
    auto along = [track](float fraction) {
        const engine::Size& size = track->getContentSize();
        return track->convertToWorldSpace(engine::Vec2(fraction * size.width, size.height / 2));
    };
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchBegin(1, along(0.9f));
    EXPECT_EQ(GameData::getInstance()->getMusicVolume(), 90) << "a press moves the knob to it";
    view->handleTouchMove(1, along(0.35f));
    EXPECT_EQ(GameData::getInstance()->getMusicVolume(), 35);
    // GameData holds volumes from 0 to 100 while the audio engine takes a fraction, so 35 arrives
    // as 0.35.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMasterMusicVolume(), 0.35f);
    // The default of -1 cannot be a volume, so getting it back proves that nothing has been stored
    // while the finger is still down.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(GameData::kMusicVolumeKey, -1), -1);
    view->handleTouchMove(1, along(0.35f) + engine::Vec2(0, 300));
    EXPECT_EQ(GameData::getInstance()->getMusicVolume(), 35) << "moving off the slider upwards keeps the value";
    view->handleTouchEnd(1, along(0.35f));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(GameData::kMusicVolumeKey, -1), 35);
    auto* value = dynamic_cast<engine::Label*>(findNode(row("mMusicItem/mValueLabel")));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getString(), "35");
    // Two steps up and one down leave one step, which is 10 ms.
    for (const char* button : {"mPlusBtn", "mPlusBtn", "mMinusBtn"})
        tap(centreOf(findNode(row(std::string("mOffsetItem/mOffsetStepper/") + button))));
    EXPECT_EQ(GameData::getInstance()->getAudioOffsetMs(), 10);

    // The old layer leaves before the singletons are replaced, so the paths looked up afterwards
    // can only reach the newly opened one. What the new GameData reports has to come from storage.
    scene()->removeAllChildren();
    restartGameSingletons();
    // The banner call is faked again after the restart. The version is not, as this half does not
    // look at it.
    fakeHost(host_class::kFunctionLibrary, "setBannerVisible", "(Z)V");
    EXPECT_FALSE(GameData::getInstance()->getIsVoiceEnable());
    open();
    EXPECT_EQ(switcher()->getStatus(), SWITCHER_STATUS_OFF);
    EXPECT_EQ(dynamic_cast<VolumeSlider*>(findNode(row("mMusicItem/mSlider")))->getValue(), 35);
    // The effects slider was not touched, so it still shows its default and the music value has
    // not spilled over.
    EXPECT_EQ(dynamic_cast<VolumeSlider*>(findNode(row("mEffectsItem/mSlider")))->getValue(), 100);
    auto* offset = dynamic_cast<engine::Label*>(findNode(row("mOffsetItem/mOffsetStepper/mOffsetLabel")));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->getString(), "+10 ms");
}

TEST_F(SettingLayerTest, LettingGoOfTheEffectsSliderPlaysTheClickAtTheNewVolume) {
    open();
    engine::Node* slider = findNode(row("mEffectsItem/mSlider"));
    ASSERT_NE(slider, nullptr);
    audio()->clearCalls();
    engine::Node* track = findNode(row("mEffectsItem/mSlider/mTrack"));
    // Ends at 30% of the track's width. The drag passes through other volumes on the way, yet one
    // click is expected, because it belongs to the lift and not to the movement.
    drag(centreOf(slider), track->convertToWorldSpace(engine::Vec2(0.3f * track->getContentSize().width, 10)), 0.2f);
    EXPECT_EQ(GameData::getInstance()->getEffectsVolume(), 30);
    EXPECT_EQ(effects("mp3/btn.mp3"), 1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(GameData::kEffectsVolumeKey, -1), 30);
}

TEST_F(SettingLayerTest, TheCalibrationRowMeasuresTheOffsetAndTheCloseButtonLeavesItAlone) {
    SettingLayer* settings = open();
    audio()->clearCalls();
    tap(centreOf(findNode(row("mCalibrateItem"))));
    step(0.02f);
    auto* calibration = dynamic_cast<CalibrationLayer*>(findNode("SettingLayer/mCalibrationLayer"));
    ASSERT_NE(calibration, nullptr);
    // Calls the row's handler directly while the calibration is already open, then counts the
    // children by name, since findNode would not reveal a duplicate.
    settings->onCalibrateClick(nullptr);
    int layers = 0;
    for (engine::Node* child : settings->getChildren()) layers += child->getName() == "mCalibrationLayer";
    EXPECT_EQ(layers, 1) << "a second press opens no second calibration";

    // A player who taps four frames after hearing each click: a click plays in the first frame past its
    // beat, so the taps land 67 to 83 ms after the beats.
    for (int k = 0; k < 16; ++k) {
        const int clicks = effects("mp3/btn.mp3");
        // Steps single frames until the click count changes. The limit of 120 frames, two seconds,
        // ends the loop if no click comes.
        for (int frames = 0; effects("mp3/btn.mp3") == clicks && frames < 120; ++frames) step(1.0f / 60);
        step(4.0f / 60);
        tap(engine::Vec2(360, 400));
    }
    EXPECT_EQ(calibration->tapCount(), 16);
    // The middle of the 67 to 83 ms range is 75, and the tolerance of 9 covers both of its ends.
    EXPECT_NEAR(GameData::getInstance()->getAudioOffsetMs(), 75, 9);
    auto* offset = dynamic_cast<engine::Label*>(findNode(row("mOffsetItem/mOffsetStepper/mOffsetLabel")));
    ASSERT_NE(offset, nullptr);
    // The measured value may vary within the tolerance, so the expected text is built from the
    // stored offset instead of being written out.
    EXPECT_EQ(offset->getString(), OffsetStepper::describe(GameData::getInstance()->getAudioOffsetMs()));
    EXPECT_NE(findNode("SettingLayer/mCalibrationLayer/mSavedLabel"), nullptr);
    step(2.0f);
    EXPECT_EQ(findNode("SettingLayer/mCalibrationLayer"), nullptr) << "it goes a moment after the result";

    // A value the simulated player would not produce, so an overwritten offset could not pass for
    // an unchanged one.
    GameData::getInstance()->setAudioOffsetMs(-20);
    tap(centreOf(findNode(row("mCalibrateItem"))));
    step(2.0f);
    tap(engine::Vec2(360, 400));
    tap(centreOf(findNode("SettingLayer/mCalibrationLayer/mCloseBtn")));
    step(0.1f);
    EXPECT_EQ(findNode("SettingLayer/mCalibrationLayer"), nullptr);
    EXPECT_EQ(GameData::getInstance()->getAudioOffsetMs(), -20) << "closed before the end: nothing changes";
}

TEST_F(SettingLayerTest, APressWithinAMomentOfOpeningIsIgnored) {
    // Does not use open(), whose 0.4 s wait would skip the moment under test. The first press
    // comes 0.2 s after opening and is ignored, the second about 0.35 s after and closes the
    // screen.
    SettingLayer* layer = SettingLayer::create();
    layer->setName("SettingLayer");
    scene()->addChild(layer, 2001);
    step(0.2f);
    // The second tap of a double tap on the settings button lands on the back button, which stands there.
    tap(centreOf(findNode("SettingLayer/mBackBtn")));
    step(0.05f);
    ASSERT_NE(findNode("SettingLayer"), nullptr);
    step(0.1f);
    tap(centreOf(findNode("SettingLayer/mBackBtn")));
    step(0.05f);
    EXPECT_EQ(findNode("SettingLayer"), nullptr);
}

TEST_F(SettingLayerTest, ASwitchMadeOffShowsTheOffPicture) {
    // Set before the layer is made, so the off picture must come from building the switch and not
    // from a tap.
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
    // Coming back to the scene asks for the banner a second time, which brings the total to two.
    EXPECT_EQ(banners("true"), 2);
    // A view rebuilt on returning would have added a second back button.
    int backButtons = 0;
    for (engine::Node* child : findNode("SettingLayer")->getChildren()) backButtons += child->getName() == "mBackBtn";
    EXPECT_EQ(backButtons, 1);

    audio()->clearCalls();
    tap(centreOf(findNode("SettingLayer/mBackBtn")));
    step(0.1f);
    EXPECT_EQ(findNode("SettingLayer"), nullptr);
    EXPECT_EQ(effects("mp3/btn.mp3"), 1);
    EXPECT_EQ(hostCalls.back(), "setBannerVisible(false)");
}

TEST_F(SettingLayerTest, NothingUnderTheSettingsCanBeTouched) {
    int taps = 0;
    // An empty sprite over the full 720 x 1280, added beneath the settings. It would take either
    // tap if one got through: (100, 60) lies below the list's view, which starts at 150, and (360,
    // 640) lies inside it.
    MySprite* under = MySprite::createEmpty(
        engine::Size(720, 1280), [&taps](engine::Ref*) { ++taps; }, 0);
    under->setPosition(360, 640);
    scene()->addChild(under);
    open();
    tap(engine::Vec2(100, 60));
    tap(engine::Vec2(360, 640));
    step(0.1f);
    EXPECT_EQ(taps, 0);
}

}  // namespace
