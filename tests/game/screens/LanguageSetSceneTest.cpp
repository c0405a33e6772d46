/*
 * Drives the language list with simulated taps, drags and key presses, then checks what the rows
 * show, what is stored and how many click sounds and change notifications came of it. The fixture
 * stores English before the language manager starts, so each test begins from the same choice.
 * Apart from the test that presses the settings row twice, each test calls openList first and then
 * reads the live node tree by name. Input is followed by step before the results are read, and row
 * pointers are looked up again where scrolling may have handed cells to other languages.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomUITableView.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "platform/CJavaHelper.h"
#include "screens/LanguageListItem.h"
#include "screens/LanguageSetScene.h"
#include "screens/SettingItem.h"
#include "screens/SettingLayer.h"
#include "tests/support/GameTestFixture.h"

namespace {

// Language codes as rows report them through getLanguageType and as the settings store them under
// game_lang. They are not row positions: the first test compares each row's code with the list
// entry at that row's index.
constexpr int kEnglish = 0, kGerman = 4, kArabic = 12;

// Fixture for the list on top of the settings layer. Its helpers look nodes up afresh on each
// call, so they follow the tree as pages open and close.
class LanguageSetSceneTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        fakeHost(host_class::kFunctionLibrary, "setBannerVisible", "(Z)V");
        // The stored choice has to be written before init, which takes the current language from
        // it. In the other order a test could start in whatever language was stored earlier.
        engine::UserDefault::getInstance()->setIntegerForKey("game_lang", kEnglish);
        MultiLanguageManager::getInstance()->init("data/language_support.json");
        // Registered after init, so anything posted while the manager starts is not counted. The
        // fixture itself is the observer key, and TearDown removes it by that same key because the
        // lambda holds a pointer to this fixture.
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++notifications; }, "notify_language");
    }
    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeObserver(this, "notify_language");
        GameTestFixture::TearDown();
    }

    /// The settings layer with its language list open, as the player reaches it.
    void openList() {
        // A failed assertion in here ends only this helper, not the test that called it. The
        // layer's name matters as much as its place in the scene, since the paths used below begin
        // with it.
        SettingLayer* layer = SettingLayer::create();
        layer->setName("SettingLayer");
        scene()->addChild(layer, 2001);
        step(0.4f);  // past the moment in which the settings take no press
        tapNode("SettingLayer/mScrollView/mRows/mLanguageItem");
        step(0.1f);
        ASSERT_NE(list(), nullptr);
        // Opening the list goes through a tap on the settings, which may click too. Clearing the
        // record here makes clicks() count from the moment the list is open.
        audio()->clearCalls();
    }
    // Null once the list is closed, because a dynamic_cast of a null node gives null. table() and
    // rows() go through this pointer without a check and so need an open list.
    LanguageSetScene* list() const { return dynamic_cast<LanguageSetScene*>(findNode("SettingLayer/mLanguageLayer")); }
    engine::TableView* table() const { return list()->getTableView()->getTableView(); }
    /// The rows the table holds now, by language code.
    std::map<int, LanguageListItem*> rows() const {
        std::map<int, LanguageListItem*> found;
        for (engine::Node* cell : table()->getContainer()->getChildren()) {
            // The container can keep hidden cells as children. Counting them could put a row that
            // is not on screen in the map, and a later cell with the same code would replace the
            // visible one.
            if (!cell->isVisible()) continue;
            if (auto* row = cell->getChildByName<LanguageListItem*>("content")) found[row->getLanguageType()] = row;
        }
        return found;
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        // Half the content size is the centre in the node's own space, and the conversion carries
        // it through the parents' positions and scales. A row of 600 by 100 gives the local point
        // (300, 50). The result goes stale when the list scrolls.
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapNode(const std::string& path) {
        engine::Node* node = findNode(path);
        ASSERT_NE(node, nullptr) << path;
        tap(centreOf(node));
        step(0.1f);
    }
    static std::string picture(engine::Sprite* sprite) {
        // Texture keys are compared rather than pixels. A missing sprite or texture gives
        // "(none)", so the comparison fails with readable text instead of a crash.
        return sprite && sprite->getTexture() ? sprite->getTexture()->getKey() : "(none)";
    }
    static std::string tick(LanguageListItem* row) {
        return picture(row->getChildByName<engine::Sprite*>("mTickSprite"));
    }
    int clicks() const {
        int count = 0;
        for (const engine::AudioCall& call : audio()->getCalls()) {
            // Adds one for each matching call, as true counts as 1. The empty check comes before
            // args[0] so that a call without arguments is never indexed.
            count += call.name == "playEffect" && !call.args.empty() && call.args[0] == "mp3/btn.mp3";
        }
        return count;
    }
    std::string label(const std::string& path) const {
        auto* node = dynamic_cast<engine::Label*>(findNode(path));
        return node ? node->getString() : "(missing)";
    }

    // Changes heard since SetUp. It is not reset within a test; each test starts at zero because
    // the test framework builds a new fixture object for it.
    int notifications = 0;
};

TEST_F(LanguageSetSceneTest, ListsExactlyTheLanguagesOfTheListFileInItsOrder) {
    openList();
    ASSERT_EQ(list()->getLocalZOrder(), 1000);
    const auto& languages = MultiLanguageManager::getInstance()->getDisplayNameList();
    // Fatal on purpose: with fewer entries the read of languages[19] below would run past the end
    // of the list.
    ASSERT_EQ(MultiLanguageManager::getInstance()->getSupportLanguageCount(), 20);
    EXPECT_EQ(list()->getTableView()->m_cellCount, 20);
    EXPECT_EQ(languages[0].displayName, "English");
    EXPECT_EQ(languages[19].displayName, "Bahasa Indonesia");

    // Scroll through the whole list and read every row as the table shows it, top to bottom.
    std::vector<std::string> shown;
    // Walks the container offset from its minimum up to 0 in steps of 300, with the last step
    // clamped. From -1000 the passes are at -1000, -700, -400, -100 and 0. The end test uses the
    // unclamped value, so the pass at 0 is still read before the loop stops. A step longer than
    // the visible height could jump over rows.
    for (float offset = table()->minContainerOffset().y;; offset += 300) {
        table()->setContentOffset(engine::Vec2(0, std::min(offset, 0.0f)));
        for (engine::Node* cell : table()->getContainer()->getChildren()) {
            auto* row = cell->getChildByName<LanguageListItem*>("content");
            const auto index = static_cast<size_t>(static_cast<engine::TableViewCell*>(cell)->getIdx());
            if (!row || !cell->isVisible()) continue;
            // Cells arrive in child order, not list order, so the vector grows to fit the index. A
            // row that was never shown leaves an empty string, which the comparison after the loop
            // reports by its number.
            if (shown.size() <= index) shown.resize(index + 1);
            shown[index] = row->getLanguageDisplayName();
            auto* name = row->getChildByName<engine::Label*>("mDisplayNameLabel");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->getString(), row->getLanguageDisplayName());
            EXPECT_EQ(row->getLanguageType(), languages[index].languageType);
        }
        if (offset >= 0) break;
    }
    ASSERT_EQ(shown.size(), 20u);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], languages[i].displayName) << "row " << i;
}

TEST_F(LanguageSetSceneTest, MarksTheCurrentLanguageAndTappingItOnlyClicks) {
    openList();
    auto shownRows = rows();
    // These must hold before the map is indexed, since operator[] would insert a null row for a
    // missing language and the next lines would use it.
    ASSERT_TRUE(shownRows.count(kEnglish));
    ASSERT_TRUE(shownRows.count(kGerman));
    EXPECT_EQ(picture(shownRows[kEnglish]), "setting/szyy_bg_1_2.png");
    EXPECT_EQ(tick(shownRows[kEnglish]), "setting/item_selected.png");
    EXPECT_EQ(picture(shownRows[kGerman]), "setting/szyy_bg_1.png");
    EXPECT_EQ(tick(shownRows[kGerman]), "setting/item_selected_no.png");

    tap(centreOf(shownRows[kEnglish]));
    step(0.1f);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), kEnglish);
}

TEST_F(LanguageSetSceneTest, TappingAnotherLanguageRelabelsEverythingLiveWithoutRebuildingTheList) {
    openList();
    // Keeps the row pointers from before the change. Comparing this map with rows() afterwards
    // compares addresses, so equality means the same row objects still serve the same languages.
    const auto before = rows();
    // A label outside both pages shows that the change reaches localised text anywhere in the
    // scene. Its English text is saved first, so that the later checks prove both that it changed
    // and that it matches the current table.
    MultiLangLabelTTF* elsewhere = MultiLangLabelTTF::create("Start the Game", 30, engine::Color3B::WHITE);
    scene()->addChild(elsewhere);
    const std::string englishStart = elsewhere->getString();

    tap(centreOf(before.at(kGerman)));
    step(0.1f);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), kGerman);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), kGerman);

    EXPECT_EQ(rows(), before) << "the same rows, only their look changed";
    EXPECT_EQ(picture(before.at(kGerman)), "setting/szyy_bg_1_2.png");
    EXPECT_EQ(tick(before.at(kGerman)), "setting/item_selected.png");
    EXPECT_EQ(picture(before.at(kEnglish)), "setting/szyy_bg_1.png");
    EXPECT_EQ(tick(before.at(kEnglish)), "setting/item_selected_no.png");

    EXPECT_EQ(label("SettingLayer/mLanguageLayer/mHeaderBar/mTitleBg/mTitleLabel"), "Sprache");
    auto* soundTitle = dynamic_cast<engine::Label*>(
        dynamic_cast<SettingItem*>(findNode("SettingLayer/mScrollView/mRows/mSoundItem"))->getTitleTTF());
    EXPECT_EQ(soundTitle->getString(), "Ton");
    EXPECT_NE(elsewhere->getString(), englishStart);
    EXPECT_EQ(elsewhere->getString(), getLocalString("Start the Game"));
}

TEST_F(LanguageSetSceneTest, ADragOfMoreThanFiveUnitsScrollsAndSelectsNothing) {
    openList();
    LanguageListItem* german = rows().at(kGerman);
    // Taken before the drag, because the row moves with the list. Dragging up by 120 should raise
    // the offset; the check asks for more than 50, leaving room for the distance spent before
    // scrolling begins.
    const engine::Vec2 start = centreOf(german);
    const float before = table()->getContentOffset().y;
    drag(start, start + engine::Vec2(0, 120), 0.3f);
    step(1.0f);
    EXPECT_GT(table()->getContentOffset().y, before + 50) << "the list scrolled";
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), kEnglish);

    // A wobble of a few units is still a tap.
    const engine::Vec2 at = centreOf(rows().at(kGerman));
    // Four units stay under the limit of five, so this press selects. The position was read again
    // after the scroll, as the old point now lies over another place in the list.
    drag(at, at + engine::Vec2(0, 4), 0.1f);
    step(0.1f);
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), kGerman);
}

TEST_F(LanguageSetSceneTest, PressingTheLanguageRowTwiceOpensOneList) {
    SettingLayer* layer = SettingLayer::create();
    layer->setName("SettingLayer");
    scene()->addChild(layer, 2001);
    step(0.4f);
    const engine::Vec2 row = centreOf(findNode("SettingLayer/mScrollView/mRows/mLanguageItem"));
    tap(row);
    // The second tap follows with no step between them, which is the case where a list could be
    // opened twice. The position was read while the settings were uncovered and is used again for
    // the third tap.
    tap(row);
    step(0.1f);
    tap(row);  // now on the open list, which keeps it from the row beneath
    step(0.1f);
    int lists = 0;
    for (engine::Node* child : layer->getChildren()) lists += child->getName() == "mLanguageLayer";
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(list()->getLocalZOrder(), 1000);
}

TEST_F(LanguageSetSceneTest, TouchesOnTheListNeverReachTheSettingsBeneath) {
    openList();
    // English lies over the settings' language row: its tap is one click, not two.
    tap(centreOf(rows().at(kEnglish)));
    step(0.1f);
    EXPECT_EQ(clicks(), 1);
    tap(engine::Vec2(360, 60));  // below the list, over nothing of the page
    step(0.1f);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(LanguageSetSceneTest, BackClosesTheListOnceAndTheChoiceSurvivesARestart) {
    openList();
    int backs = 0;
    // The callback holds a reference to the local counter, so the list must be gone before the
    // test returns. The count of 1 shows that one press of the button reports back once.
    list()->setBackCallback([&backs](engine::Ref*) { ++backs; });
    tap(centreOf(rows().at(kGerman)));
    step(0.1f);
    tapNode("SettingLayer/mLanguageLayer/mBackBtn");
    step(0.2f);
    EXPECT_EQ(findNode("SettingLayer/mLanguageLayer"), nullptr);
    EXPECT_EQ(backs, 1);
    // One click for choosing German and one for the back button.
    EXPECT_EQ(clicks(), 2);

    scene()->removeAllChildren();
    // The page is removed first, then the singletons start again and init reads the stored choice.
    // SetUp stored English, so German here can only have come from the tap.
    restartGameSingletons();
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    EXPECT_EQ(MultiLanguageManager::getInstance()->getCurLanguageType(), kGerman);
    EXPECT_STREQ(getLocalString("language"), "Sprache");
}

TEST_F(LanguageSetSceneTest, TheBackKeyClosesTheTopmostPageOnly) {
    int sceneHeard = 0;
    auto* keys = engine::EventListenerKeyboard::create();
    // Counts releases that get as far as the scene. The three presses below are taken in turn by
    // the list, by the settings and, with no page left, by this listener, so the count stays 0
    // until the third.
    keys->onKeyReleased = [&sceneHeard](engine::EventKeyboard::KeyCode, engine::Event*) { ++sceneHeard; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene());
    openList();
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    auto back = [&] {
        view->handleKey(6, true);
        view->handleKey(6, false);
        step(0.1f);
    };

    back();
    EXPECT_EQ(findNode("SettingLayer/mLanguageLayer"), nullptr);
    ASSERT_NE(findNode("SettingLayer"), nullptr);
    back();
    EXPECT_EQ(findNode("SettingLayer"), nullptr);
    EXPECT_EQ(sceneHeard, 0) << "the scene beneath hears no back key while a page takes it";
    back();
    EXPECT_EQ(sceneHeard, 1);
}

TEST_F(LanguageSetSceneTest, ArabicMirrorsTheRowsOfBothScreensAndBackAgain) {
    openList();
    MultiLanguageManager::getInstance()->changeLanguage(kArabic);
    step(0.1f);
    LanguageListItem* german = rows().at(kGerman);
    const float width = german->getContentSize().width;
    auto* name = german->getChildByName<engine::Label*>("mDisplayNameLabel");
    // Mirrored positions add up to the full width: the tick sits at 100 here and at width - 100 in
    // English, so a row 600 wide has it at 100 and then at 500. The name is anchored on its right
    // edge, so its text grows leftwards from 0.9 of the width.
    EXPECT_EQ(name->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    EXPECT_NEAR(name->getPositionX(), 0.9f * width, 0.01);
    EXPECT_NEAR(german->getChildByName("mTickSprite")->getPositionX(), 100, 0.01);
    auto* sound = dynamic_cast<SettingItem*>(findNode("SettingLayer/mScrollView/mRows/mSoundItem"));
    EXPECT_EQ(sound->getTitleTTF()->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_NEAR(sound->getTitleTTF()->getPositionX(), 0.75f * sound->getContentSize().width, 0.01);
    EXPECT_NEAR(sound->getIcon()->getPositionX(), 0.895f * sound->getContentSize().width, 0.01);
    auto* switcher = dynamic_cast<engine::Sprite*>(findNode("SettingLayer/mScrollView/mRows/mSoundItem/mSwitcher"));
    EXPECT_NEAR(switcher->getPositionX(), 0.16f * sound->getContentSize().width, 0.01);
    EXPECT_TRUE(switcher->isFlippedX());

    engine::Node* titleBg = findNode("SettingLayer/mLanguageLayer/mHeaderBar/mTitleBg");
    EXPECT_NEAR(titleBg->getChildByName("mTitleIcon")->getPositionX(), 0.75f * titleBg->getContentSize().width, 0.01);

    // No step follows, so the layout has to be back in its left-to-right form by the time
    // changeLanguage returns. The node pointers fetched under Arabic are used again, which also
    // relies on the rows being adjusted in place.
    MultiLanguageManager::getInstance()->changeLanguage(kEnglish);
    EXPECT_NEAR(titleBg->getChildByName("mTitleIcon")->getPositionX(), 0.25f * titleBg->getContentSize().width, 0.01);
    EXPECT_EQ(name->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE_LEFT);
    EXPECT_NEAR(german->getChildByName("mTickSprite")->getPositionX(), width - 100, 0.01);
    EXPECT_NEAR(sound->getTitleTTF()->getPositionX(), 0.25f * sound->getContentSize().width, 0.01);
    EXPECT_FALSE(switcher->isFlippedX());
}

}  // namespace
