/*
 * Checks the toolkit's helper functions that make sprites, nine-slice pictures, masks and mirrored
 * pairs, split strings and play click sounds. The tests call a helper directly and read the
 * outcome from the returned value, the node tree, the recorded audio calls or the stored
 * preferences. In the audio tests the order counts: a switch has to be stored before the code that
 * reads it runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "gui/xomUiGlobalData.h"
#include "gui/xomUiHelper.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Pieces = std::vector<std::string>;

class NodeHelperTest : public GameTestFixture {};

TEST_F(NodeHelperTest, SpriteFactoryNeverAnswersNull) {
    engine::Sprite* empty = xom_CreateSprite("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), "");
    EXPECT_EQ(empty->getTexture(), nullptr);

    // Since the result is not null here either, a caller can tell a failed load by the absent
    // texture or the blank name, not by a null check.
    engine::Sprite* missing = xom_CreateSprite("no/such/picture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getName(), "") << "a stand-in sprite carries no name";
    EXPECT_EQ(missing->getTexture(), nullptr);

    engine::Sprite* real = xom_CreateSprite("mask9.png", true);
    ASSERT_NE(real->getTexture(), nullptr) << "the protected picture decodes through the hook";
    EXPECT_EQ(real->getName(), "mask9.png");
    EXPECT_GT(real->getContentSize().width, 0);
}

TEST_F(NodeHelperTest, MySpriteFactoryAnswersNullForNoPicture) {
    // Unlike xom_CreateSprite, this factory does return null, so its callers have to check.
    EXPECT_EQ(xom_CreateMySprite("", nullptr, 0), nullptr);
    EXPECT_EQ(xom_CreateMySprite("no/such.png", nullptr, 0), nullptr);
    MySprite* button = xom_CreateMySprite(
        "setting/sz_bt_1.png", [](engine::Ref*) {}, 2);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getName(), "setting/sz_bt_1.png");

    engine::Scale9Sprite* nine = xom_CreateScale9Sprite("qx_bg_3.png", engine::Size::ZERO);
    MySprite* wide = xom_Create9ScaleMySprite(engine::Size(300, 80), nine, nullptr, 1, engine::Color3B::RED);
    EXPECT_EQ(wide->getContentSize(), engine::Size(300, 80));
    EXPECT_EQ(nine->getParent(), wide);
    // The centre of the 300 x 80 wrapper: 300 / 2 = 150 and 80 / 2 = 40.
    EXPECT_EQ(nine->getPosition(), engine::Vec2(150, 40));
    EXPECT_EQ(nine->getColor(), engine::Color3B::RED);
}

TEST_F(NodeHelperTest, SplitStringDropsWhatFollowsTheLastDelimiter) {
    struct Case {
        std::string text, delimiter;
        Pieces pieces;
    };
    // A piece counts once a delimiter ends it: "a,b," gives a and b, "a,b" gives a alone, and
    // "abc" gives none. A longer delimiter such as "::" is matched as a whole.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b"}}, {"a,b,", ",", {"a", "b"}}, {"a,b", ",", {"a"}}, {"abc", ",", {}}, {"", ",", {}},
        {"x::y::", "::", {"x", "y"}},   {"a,b,", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitString(c.text, c.delimiter), c.pieces) << c.text;
}

TEST_F(NodeHelperTest, NineSliceKeepsItsNaturalSizeUnlessBothSidesAreGiven) {
    // One side is 0, so the 50 is dropped as well and the picture keeps its own size.
    engine::Scale9Sprite* natural = xom_CreateScale9Sprite("qx_bg_3.png", engine::Size(0, 50));
    EXPECT_EQ(natural->getContentSize(), natural->getOriginalSize());
    EXPECT_GT(natural->getContentSize().width, 0);
    engine::Scale9Sprite* sized = xom_CreateScale9Sprite("qx_bg_3.png", engine::Size(400, 50));
    EXPECT_EQ(sized->getContentSize(), engine::Size(400, 50));
}

TEST_F(NodeHelperTest, ClickSoundGetsTheDefaultExtensionAndObeysItsSwitch) {
    xom_PlayEffect("mp3/btn");
    xom_PlayEffect("mp3/btn.mp3");
    engine::UserDefault::getInstance()->setBoolForKey("enableMusicEff", false);
    // This third call adds nothing to the list, so the switch is read at play time.
    xom_PlayEffect("mp3/btn.mp3");
    std::vector<std::string> played;
    for (const auto& call : audio()->getCalls()) {
        if (call.name == "playEffect") played.push_back(call.args.at(0));
    }
    EXPECT_EQ(played, (Pieces{"mp3/btn.wav", "mp3/btn.mp3"}));
}

TEST_F(NodeHelperTest, StoredAudioSwitchesSetTheVolumesWhenTheDefaultsAreMade) {
    // Must be stored before the first getInstance(), which is where the defaults are made and the
    // volumes set.
    engine::UserDefault::getInstance()->setBoolForKey("enableMusic", false);
    xomUiGlobalData* global = xomUiGlobalData::getInstance();
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.0f);
    global->setEnableMusicEff(false);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.0f);
    // Asking with a default of true shows that false was really stored.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("enableMusicEff", true));
}

TEST_F(NodeHelperTest, DimmingMaskCoversTheWindowUnderItsParent) {
    engine::Node* layer = engine::Node::create();
    engine::Scale9Sprite* mask = create_9scale_mask(layer);
    EXPECT_EQ(mask->getParent(), layer);
    // Order -1 draws the mask behind siblings of order 0 and up.
    EXPECT_EQ(mask->getLocalZOrder(), -1);
    EXPECT_EQ(mask->getContentSize(), engine::Size(720, 1280));
    EXPECT_EQ(mask->getPosition(), engine::Vec2(360, 640));
    EXPECT_EQ(mask->getOpacity(), 160);
}

TEST_F(NodeHelperTest, FlipSpriteMirrorsOnePictureSideBySide) {
    engine::Sprite* pair = xom_CreateFlipSprite("mask9.png", true);
    engine::Sprite* one = xom_CreateSprite("mask9.png");
    const engine::Size image = one->getContentSize();
    EXPECT_EQ(pair->getContentSize(), engine::Size(image.width * 2, image.height));
    engine::Node* container = pair->getChildren().at(0);
    auto* second = dynamic_cast<engine::Sprite*>(container->getChildByTag(2));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isFlippedX());
    // For a picture of 100 x 60 the pair is 200 x 60 and the mirrored copy sits at (100, 30).
    EXPECT_EQ(second->getPosition(), engine::Vec2(image.width, image.height / 2));
}

}  // namespace
