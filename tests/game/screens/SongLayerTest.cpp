/*
 * Runs the song list against the catalogue with simulated presses: tabs, row states, unlocking by
 * gold or video, downloads, likes, mirrored layout and what survives a restart. The list is built
 * through makeList(), which records the current song each time the layer asks for a run to start;
 * a second counter follows the "UpdateGold" notifications. Rows are reached through the table's
 * live cells, so a row has to be scrolled into view before it can be examined or pressed. Row
 * buttons are debounced, and for that reason many tests step 0.2 s between two presses that should
 * both count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/GameData.h"
#include "data/SongModel.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AppConfig.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomUITableView.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "platform/ConfigKeys.h"
#include "screens/DownLoadLayer.h"
#include "screens/SongDownloadMark.h"
#include "screens/SongLayer.h"
#include "screens/UnlockConfirm.h"
#include "tests/support/GameTestFixture.h"

namespace {

// The shipped catalogue: tab 0 (type 1) lists ten songs, among them 20010 (locked, 200 gold) at row 3
// and 20017 (locked, 300 gold, downloaded from the CDN) at row 6.
constexpr int kLockedSong = 20010;
// Counted from 0, after 20004, 20008 and 20005.
constexpr int kLockedRow = 3;
constexpr int kDownloadSong = 20017;

class SongLayerTest : public GameTestFixture {
protected:
    // Counts gold notifications for the whole test. The callback captures this fixture, so
    // TearDown has to unregister it.
    void SetUp() override {
        GameTestFixture::SetUp();
        data = GameData::getInstance();
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++goldUpdates; }, "UpdateGold");
    }

    // The observer is removed first, so no notification sent during the base teardown can reach
    // this object.
    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeObserver(this, "UpdateGold");
        GameTestFixture::TearDown();
    }

    // Builds the list on the tab that is selected in GameData. The layer is named and in the scene
    // before initView() runs. The start callback notes the song that is current at that instant,
    // so started holds the ids in the order in which runs were asked for.
    SongLayer* makeList() {
        layer = SongLayer::create();
        layer->setName("mSongLayer");
        scene()->addChild(layer);
        layer->initView();
        layer->setStartGameCallback([this](engine::Ref* sender) {
            EXPECT_EQ(sender, nullptr);
            started.push_back(data->getCurSong());
        });
        step(0.05f);
        return layer;
    }

    // The layer holds a wrapper whose own getTableView() gives the engine's table.
    engine::TableView* table() const { return layer->getTableView()->getTableView(); }
    // Runs from minContainerOffset().y, where the first row is at the top, up to 0, where the end
    // of the list is reached.
    float offset() const { return table()->getContentOffset().y; }

    /// The background "bg" of a list row that exists, or nullptr.
    engine::Node* row(int index) const {
        // The table keeps cells only for rows near the view, so a row scrolled away gives nullptr
        // here even though its song is in the list.
        engine::TableViewCell* cell = table()->cellAtIndex(index);
        engine::Node* content = cell ? cell->getChildByName("content") : nullptr;
        return content ? content->getChildByName("bg") : nullptr;
    }

    /// Presses a node like a finger: down and up on its centre, then the button's short tap delay.
    void press(engine::Node* node) {
        // A fatal assertion leaves only this helper, so after a null node the calling test goes on
        // without the press.
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        step(0.05f);
    }

    // A tab is named by its node in the bar: AllSong, Shoot, Like, Smash or Piano.
    void pressTab(const char* name) { press(findNode(std::string("mSongLayer/mSongsTypeNode/") + name)); }

    // Looks at the node's own flag and not at its parents', and treats a missing node as not
    // shown.
    static bool shown(engine::Node* node) { return node && node->isVisible(); }

    /// The twenty languages offered, English chosen.
    static void useLanguages() {
        // The choice is stored before init() so that the manager starts from it.
        engine::UserDefault::getInstance()->setIntegerForKey("game_lang", 0);
        MultiLanguageManager::getInstance()->init("data/language_support.json");
    }

    // Counts since the last clearCalls(), or since the start of the test if there was none.
    int effects(const std::string& path) const {
        int count = 0;
        for (const auto& call : audio()->getCalls()) {
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == path) ++count;
        }
        return count;
    }

    // Counts the toasts standing in the scene now, not those shown so far, so the number falls
    // again when one goes away.
    int toasts() const {
        int count = 0;
        for (engine::Node* child : scene()->getChildren()) count += child->getName() == "mTextDialog";
        return count;
    }

    // Points at the singleton, so a test that restarts the singletons must fetch it again before
    // using it.
    GameData* data = nullptr;
    // Held by the scene and not by the fixture; it must not be used after it has been removed from
    // its parent.
    SongLayer* layer = nullptr;
    std::vector<int> started;
    int goldUpdates = 0;
};

TEST_F(SongLayerTest, EachTabListsItsSongsAndShowsItselfSelected) {
    makeList();
    struct Case {
        const char* area;
        // The song type the tab selects in GameData. It does not follow the order of the buttons.
        int tab;
        std::vector<int> firstIds;
        int count;
    };
    const Case cases[] = {
        {"Shoot", 1, {20002, 20006, 20011}, 10},   {"Smash", 3, {20001, 20007, 20012}, 10},
        {"Piano", 4, {20003, 20009, 20014}, 9},    {"Like", 2, {}, 0},
        {"AllSong", 0, {20004, 20008, 20005}, 14},
    };
    // AllSong comes last because the list opens on it and a press on the selected tab is ignored.
    // In this order its press is really tested, and it is left selected for the check after the
    // loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        pressTab(c.area);
        EXPECT_EQ(data->getSongType(), c.tab);
        // Fatal, because getItem() below relies on the list being at least this long.
        ASSERT_EQ(layer->getItemCount(), c.count);
        for (size_t i = 0; i < c.firstIds.size(); ++i)
            EXPECT_EQ(layer->getItem(static_cast<int>(i))->getSongId(), c.firstIds[i]);
        // At most five cells are alive at once: 14 songs use five and the empty favourites tab
        // uses none.
        EXPECT_EQ(table()->getCellsUsed().size(), std::min<size_t>(static_cast<size_t>(c.count), 5u));
        engine::Node* bar = findNode("mSongLayer/mSongsTypeNode");
        for (const char* name : {"AllSong", "Shoot", "Like", "Smash", "Piano"}) {
            bool selected = std::string(name) == c.area;
            engine::Node* area = bar->getChildByName(name);
            // The tab has two pictures, and exactly one of them is visible: Sprite when selected,
            // Sprite1 when not.
            EXPECT_EQ(area->getChildByName("Sprite")->isVisible(), selected) << name;
            EXPECT_EQ(area->getChildByName("Sprite1")->isVisible(), !selected) << name;
            EXPECT_EQ(area->getChildByName("Title")->getColor(),
                      selected ? engine::Color3B(255, 255, 255) : engine::Color3B(196, 205, 255));
        }
    }
    audio()->clearCalls();
    float before = offset();
    pressTab("AllSong");  // already selected
    // A press on the selected tab is dropped before the click sound, and the list keeps its place.
    EXPECT_EQ(effects("mp3/btn.mp3"), 0);
    EXPECT_EQ(offset(), before);
}

TEST_F(SongLayerTest, RowsShowTheSongsStateAndRecycledRowsFollowTheirNewSong) {
    // The stars and the like are set before the list is built, because the rows take them over
    // when they are filled.
    data->getSongByID(20004)->setSongStar(2);
    data->getSongByID(20008)->setSongIsLike(true);
    makeList();
    engine::Node* locked = row(kLockedRow);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(shown(locked->getChildByName("Gold")));
    EXPECT_TRUE(shown(locked->getChildByName("Video")));
    EXPECT_FALSE(shown(locked->getChildByName("Start")));
    EXPECT_FALSE(shown(locked->getChildByName("starNode"))) << "no stars and no like toggle while locked";
    EXPECT_EQ(static_cast<engine::Label*>(locked->getChildByName("Gold")->getChildByName("mGoldlabel"))->getString(),
              "200");
    // The button's tag carries the song id, which shows that the button belongs to this row's
    // song.
    EXPECT_EQ(locked->getChildByName("Gold")->getTag(), kLockedSong);

    engine::Node* open = row(0);
    EXPECT_TRUE(shown(open->getChildByName("Start")));
    EXPECT_FALSE(shown(open->getChildByName("Gold")));
    engine::Node* stars = open->getChildByName("starNode");
    ASSERT_TRUE(shown(stars));
    // Textures are compared by pointer, with the first star as the reference for lit. For two
    // stars, mStar1 must share its texture and mStar2 must not.
    engine::Texture2D* lit = static_cast<engine::Sprite*>(stars->getChildByName("mStar0"))->getTexture();
    EXPECT_EQ(static_cast<engine::Sprite*>(stars->getChildByName("mStar1"))->getTexture(), lit);
    EXPECT_NE(static_cast<engine::Sprite*>(stars->getChildByName("mStar2"))->getTexture(), lit);
    // Row 0 is not liked, so its heart is the empty one; row 1 shows 20008, which was liked above.
    engine::Texture2D* heart = static_cast<engine::Sprite*>(stars->getChildByName("mSongLikeBtn"))->getTexture();
    EXPECT_NE(
        static_cast<engine::Sprite*>(row(1)->getChildByName("starNode")->getChildByName("mSongLikeBtn"))->getTexture(),
        heart)
        << "a liked song shows the full heart";
    EXPECT_FALSE(open->getChildByName("mSmashIcon")->isVisible());
    EXPECT_FALSE(open->getChildByName("mShootIcon")->isVisible());

    // Scroll until the cell that showed a locked song carries an unlocked one.
    engine::TableViewCell* cell = table()->cellAtIndex(kLockedRow);
    // Rows are 180 units apart, so each round moves the list down by one. The loop ends as soon as
    // the watched cell carries another index, or after eight rows.
    for (int page = 1; page <= 8 && cell->getIdx() == kLockedRow; ++page) {
        table()->setContentOffset(engine::Vec2(0, table()->minContainerOffset().y + static_cast<float>(page) * 180.0f));
    }
    for (engine::TableViewCell* used : table()->getCellsUsed()) {
        engine::Node* bg = used->getChildByName("content")->getChildByName("bg");
        SongModel* song = layer->getItem(static_cast<int>(used->getIdx()));
        SCOPED_TRACE(song->getSongId());
        // A value of 0 in getSongIsGet() means unlocked, and any other value means locked.
        EXPECT_EQ(shown(bg->getChildByName("Start")), song->getSongIsGet() == 0);
        EXPECT_EQ(shown(bg->getChildByName("Gold")), song->getSongIsGet() != 0);
        EXPECT_EQ(bg->getChildByName("Start")->getTag(), song->getSongId());
        // One child shows that refilling a recycled cell replaced the old content and did not
        // stack the new one on top of it.
        EXPECT_EQ(used->getChildByName("content")->getChildrenCount(), 1u);
    }

    pressTab("Smash");  // type 2: the disc overlay and the Smash badge
    EXPECT_TRUE(row(0)->getChildByName("mIconDj")->isVisible());
    EXPECT_TRUE(row(0)->getChildByName("mSmashIcon")->isVisible());
    pressTab("Shoot");
    EXPECT_TRUE(row(0)->getChildByName("mShootIcon")->isVisible());
    EXPECT_FALSE(row(0)->getChildByName("mSmashIcon")->isVisible());
}

TEST_F(SongLayerTest, EveryLabelOfARowFitsItsRow) {
    makeList();
    // Tab 2, the favourites, is left out because no song is liked in this test.
    for (int tab : {0, 1, 3, 4}) {
        // Sets the type and refills the list directly, without going through the tab buttons.
        data->setSongType(tab);
        layer->initLevelItems();
        for (int i = 0; i < layer->getItemCount(); ++i) {
            // Moves the list by one row height per index, so that row i is in view and has a cell
            // to measure.
            table()->setContentOffset(
                engine::Vec2(0, table()->minContainerOffset().y + static_cast<float>(i) * 180.0f));
            engine::Node* bg = row(i);
            ASSERT_NE(bg, nullptr);
            // Keeps a margin of 10 units to the row's right edge.
            float right = bg->getContentSize().width - 10;
            for (const char* name : {"mTitle1", "mTitle2", "mAuthor"}) {
                engine::Node* label = bg->getChildByName(name);
                // The labels are anchored at their left edge, so the right end is the position
                // plus the width after scaling. The scale has to be included because a long title
                // may fit only by being shrunk.
                float end = label->getPositionX() + label->getContentSize().width * label->getScaleX();
                EXPECT_LE(end, right) << layer->getItem(i)->getSongName() << " " << name;
            }
        }
    }
}

TEST_F(SongLayerTest, SwitchingTabsRestoresEachOffsetClampedWhenTheListGotShorter) {
    makeList();
    float top = table()->minContainerOffset().y;
    EXPECT_EQ(offset(), top) << "a tab without a saved offset opens at its first row";
    // Without animation, so the offset is in place before the tab changes. It stands 400 units
    // below the top of the list.
    table()->setContentOffset(engine::Vec2(0, top + 400), false);
    pressTab("Piano");
    // Piano has not been visited yet, so it opens at its first row and does not inherit the other
    // tab's offset.
    EXPECT_EQ(offset(), table()->minContainerOffset().y);
    pressTab("AllSong");
    EXPECT_FLOAT_EQ(offset(), top + 400);

    // Scrolled to the end, then all but four songs leave the list while another tab is shown.
    table()->setContentOffset(engine::Vec2(0, 0), false);
    // Leaving AllSong saves its offset of 0, the end of a list of 14 songs.
    pressTab("Smash");
    int moved = 0;
    for (int i = 0; i < data->getSongCount() && moved < 10; ++i) {
        SongModel* song = data->getSongList()[i];
        // Type 9 belongs to none of the tabs tried here. Moving ten of the 14 songs there leaves
        // four, and moved counts only the songs that were really changed.
        if (song->getSongType() == 1) song->setSongType(9), ++moved;
    }
    pressTab("AllSong");
    ASSERT_EQ(layer->getItemCount(), 4);
    // The restored offset must lie between the first row's position and 0, or the shorter list
    // would stand outside its view.
    EXPECT_GE(offset(), table()->minContainerOffset().y);
    EXPECT_LE(offset(), 0.0f);
    EXPECT_EQ(table()->getCellsUsed().size(), 4u);
}

TEST_F(SongLayerTest, AFavouritesTabThatListsNothingIsEmptyAndUnlikingThereRemovesTheRowAtOnce) {
    makeList();
    pressTab("Like");
    EXPECT_EQ(layer->getItemCount(), 0);
    EXPECT_TRUE(table()->getCellsUsed().empty());

    pressTab("AllSong");
    // The two likes follow each other without the 0.2 s wait used between other row presses, and
    // both count.
    press(row(0)->getChildByName("starNode")->getChildByName("mSongLikeBtn"));
    press(row(1)->getChildByName("starNode")->getChildByName("mSongLikeBtn"));
    EXPECT_EQ(layer->getItemCount(), 14) << "liking on another tab keeps the list";
    EXPECT_TRUE(data->getSongByID(20004)->getSongIsLike());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("mSongIsLike20004"), 1);

    pressTab("Like");
    ASSERT_EQ(layer->getItemCount(), 2);
    // The favourites now hold 20004 and 20008 in that order, so unliking row 0 must leave 20008 as
    // the only row.
    press(row(0)->getChildByName("starNode")->getChildByName("mSongLikeBtn"));
    ASSERT_EQ(layer->getItemCount(), 1);
    EXPECT_EQ(layer->getItem(0)->getSongId(), 20008);
    EXPECT_EQ(table()->getCellsUsed().size(), 1u);
    // The default of 7 tells a stored 0 from a key that is missing altogether.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("mSongIsLike20004", 7), 0);
}

TEST_F(SongLayerTest, AGoldPriceAsksOnceThenUnlocksShowsItAndStarts) {
    data->setGoldNum(200);  // exactly the price
    makeList();
    // These nodes are used again after the unlock, because the row changes in place and is not
    // built anew.
    engine::Node* bg = row(kLockedRow);
    engine::Node* gold = bg->getChildByName("Gold");
    press(gold);
    EXPECT_EQ(data->getGoldNum(), 200) << "the first tap only asks";
    EXPECT_EQ(goldUpdates, 0);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("NewSongUnlock20010"));
    ASSERT_NE(gold->getChildByName("mAskLabel"), nullptr);
    EXPECT_FALSE(shown(gold->getChildByName("mGoldlabel"))) << "the question stands in the price's place";
    EXPECT_TRUE(started.empty());

    // Waits out the debounce, while the question is still open.
    step(0.2f);
    press(gold);
    EXPECT_EQ(data->getGoldNum(), 0);
    // One payment sends one notification.
    EXPECT_EQ(goldUpdates, 1);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("NewSongUnlock20010"));
    EXPECT_EQ(data->getSongByID(kLockedSong)->getSongIsGet(), 0);
    EXPECT_TRUE(shown(bg->getChildByName("Start")));
    EXPECT_FALSE(shown(bg->getChildByName("Gold")));
    EXPECT_TRUE(shown(bg->getChildByName("starNode")));
    EXPECT_NE(bg->getChildByName("Start")->getChildByName("mUnlockedLabel"), nullptr) << "the moment shows";
    EXPECT_TRUE(started.empty()) << "the run waits for the moment";
    step(1.0f);
    EXPECT_EQ(started, std::vector<int>{kLockedSong});
    EXPECT_EQ(toasts(), 0);
    // Another second, to show that the delayed start does not fire again.
    step(1.0f);
    EXPECT_EQ(started, std::vector<int>{kLockedSong}) << "once";
    // The unlocked message has gone and the button reads as an ordinary play button.
    EXPECT_TRUE(shown(bg->getChildByName("Start")->getChildByName("mPlayLabel")));
}

TEST_F(SongLayerTest, AnUnansweredQuestionLapsesAndARowFilledAgainAsksAfresh) {
    // Five times the price, so a gold total that stays at 1000 is due to the question and not to a
    // lack of gold.
    data->setGoldNum(1000);
    makeList();
    engine::Node* gold = row(kLockedRow)->getChildByName("Gold");
    press(gold);
    // Goes just past the time limit of the question.
    step(UnlockConfirm::kAskSeconds + 0.1f);
    EXPECT_EQ(gold->getChildByName("mAskLabel"), nullptr);
    EXPECT_TRUE(shown(gold->getChildByName("mGoldlabel"))) << "the price is back";
    press(gold);
    EXPECT_EQ(data->getGoldNum(), 1000) << "a tap after the question lapsed asks again";
    ASSERT_NE(gold->getChildByName("mAskLabel"), nullptr);

    // A row filled again (another tab and back: its cell may now be another song's) asks nothing.
    step(0.2f);
    pressTab("Shoot");
    step(0.2f);
    pressTab("AllSong");
    // Fetched again, because changing tabs fills the cells anew and the old pointer may belong to
    // a replaced row.
    gold = row(kLockedRow)->getChildByName("Gold");
    EXPECT_EQ(gold->getChildByName("mAskLabel"), nullptr);
    step(0.2f);
    press(gold);
    EXPECT_EQ(data->getGoldNum(), 1000) << "it asks again rather than paying";
    EXPECT_TRUE(started.empty());
}

TEST_F(SongLayerTest, TooLittleGoldShowsOneToastForTwoQuickPresses) {
    // One gold short of the price of 200.
    data->setGoldNum(199);
    makeList();
    engine::Node* gold = row(kLockedRow)->getChildByName("Gold");
    press(gold);
    step(0.15f);  // the second press comes 0.2 s after the first
    press(gold);
    EXPECT_EQ(toasts(), 1);
    // Two clicks prove that the debounce did not swallow the second press, so the single toast is
    // down to the toast itself not being doubled.
    EXPECT_EQ(effects("mp3/btn.mp3"), 2) << "both presses were accepted";
    EXPECT_EQ(data->getGoldNum(), 199);
    EXPECT_EQ(goldUpdates, 0);
    EXPECT_NE(data->getSongByID(kLockedSong)->getSongIsGet(), 0);
    EXPECT_TRUE(started.empty());
    step(3.0f);
    EXPECT_EQ(toasts(), 0) << "the toast goes away by itself";
}

TEST_F(SongLayerTest, TwoRowPressesWithinTheDebounceActOnce) {
    makeList();
    press(row(0)->getChildByName("Start"));
    // Follows the first press by 0.05 s, and on a different row, so the debounce covers the whole
    // list and not one button.
    press(row(1)->getChildByName("Start"));
    EXPECT_EQ(started, std::vector<int>{20004});
    // Long enough for the next press to be accepted; 20008 then joins the record.
    step(0.2f);
    press(row(1)->getChildByName("Start"));
    EXPECT_EQ(started, (std::vector<int>{20004, 20008}));
}

TEST_F(SongLayerTest, AVideoUnlocksOnlyWhenItsRewardIsReported) {
    makeList();
    engine::Node* bg = row(kLockedRow);
    press(bg->getChildByName("Video"));
    // Stands in for the ad's report. The number 4 leaves the song locked, while 3, used further
    // down, grants it.
    data->setVideoCallbackNum(4, false);  // cancelled
    step(0.6f);
    EXPECT_NE(data->getSongByID(kLockedSong)->getSongIsGet(), 0);
    EXPECT_TRUE(shown(bg->getChildByName("Gold")));
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("NewSongUnlock20010"));

    step(10.0f);  // the touch guard of the first request is gone
    press(bg->getChildByName("Video"));
    // The request alone must not unlock anything, however long the video takes.
    step(1.0f);
    EXPECT_TRUE(started.empty()) << "still waiting for the video";
    data->setVideoCallbackNum(3, false);
    step(0.6f);
    EXPECT_EQ(data->getSongByID(kLockedSong)->getSongIsGet(), 0);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("NewSongUnlock20010"));
    EXPECT_TRUE(shown(bg->getChildByName("Start")));
    EXPECT_EQ(started, std::vector<int>{kLockedSong});
    // The test starts without gold and the total stays at 0, so the video path takes no payment.
    EXPECT_EQ(data->getGoldNum(), 0);
}

TEST_F(SongLayerTest, ASongThatMustBeDownloadedShowsItsSizeAndAfterAFailureOffersItAgainFromItsRow) {
    // Nothing answers there: the download and the time request both fail at once.
    engine::AppConfig::set(ConfigKeys::CDN_BASE, "http://127.0.0.1:1/");
    engine::AppConfig::set(ConfigKeys::TIME_SERVICE_URL, "http://127.0.0.1:1/time");
    // Unlocks the song so that its Start button is offered and the download is all that stands
    // between the press and a run.
    data->getSongByID(kDownloadSong)->setSongIsGet(0);
    makeList();
    EXPECT_FALSE(shown(row(0)->getChildByName("mDownloadMark"))) << "a built-in song has nothing to download";
    // Row 6 begins 6 x 180 = 1080 units down the list, so after scrolling 600 it stands 480 below
    // the top of the view.
    table()->setContentOffset(engine::Vec2(0, table()->minContainerOffset().y + 600), false);
    // This lookup and the next are repeated at each use, because the row's content may have been
    // replaced since the last one.
    auto mark = [this] { return dynamic_cast<SongDownloadMark*>(row(6)->getChildByName("mDownloadMark")); };
    auto playKey = [this] {
        auto* play = dynamic_cast<MultiLangLabelTTF*>(row(6)->getChildByName("Start")->getChildByName("mPlayLabel"));
        // A missing label gives an empty string, so the comparison fails with a message instead of
        // crashing.
        return play ? play->getLocalStringKey() : std::string();
    };
    ASSERT_NE(mark(), nullptr);
    EXPECT_TRUE(mark()->isVisible());
    EXPECT_FALSE(mark()->isRetry());
    // 2,951,314 bytes on the CDN, as the asset build measured them.
    EXPECT_EQ(mark()->getChildByName<engine::Label*>("mSize")->getString(), "3.0 MB");
    EXPECT_EQ(playKey(), "play_Button");

    press(row(6)->getChildByName("Start"));
    EXPECT_TRUE(started.empty()) << "the song waits for its download";
    auto* download = dynamic_cast<DownLoadLayer*>(scene()->getChildByName("mDownLoadLayer"));
    ASSERT_NE(download, nullptr);
    // The request runs in real time while the scene only moves when stepped, so each round does
    // both: one frame and a real pause of 5 ms. The loop gives up after 400 rounds, at least two
    // seconds.
    for (int i = 0; i < 400 && !download->isErrorShown(); ++i) {
        step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(download->isErrorShown());
    // Closing the error is what lets the row take up its retry state.
    download->onClose(nullptr);
    step(0.3f);
    EXPECT_TRUE(mark()->isVisible());
    EXPECT_TRUE(mark()->isRetry()) << "the row says the download failed";
    EXPECT_EQ(playKey(), "Retry");
    press(row(6)->getChildByName("Start"));
    EXPECT_NE(scene()->getChildByName("mDownLoadLayer"), nullptr) << "the row starts the download again";
    // Drops the unreachable addresses set at the start.
    engine::AppConfig::clear();
}

TEST_F(SongLayerTest, SizesAreMegabytesToOneDecimalInTheLanguagesWay) {
    const struct {
        // Megabytes are counted as 1,000,000 bytes and rounded to the nearest tenth: 1,049,999
        // stays at 1.0 while 1,050,000 becomes 1.1.
        long long bytes;
        const char *english, *german;
    } cases[] = {{2951314, "3.0 MB", "3,0 MB"},
                 {1049999, "1.0 MB", "1,0 MB"},
                 {1050000, "1.1 MB", "1,1 MB"},
                 {12345678, "12.3 MB", "12,3 MB"}};
    useLanguages();
    // Language 0 is English and writes a decimal point; language 4 is German and writes a comma.
    for (int language : {0, 4}) {
        MultiLanguageManager::getInstance()->changeLanguage(language);
        for (const auto& c : cases)
            EXPECT_EQ(SongDownloadMark::sizeText(c.bytes), language == 0 ? c.english : c.german) << c.bytes;
    }
}

TEST_F(SongLayerTest, ArabicMirrorsTheRowsAndTheTabsAndBackAgain) {
    constexpr int kArabic = 12, kEnglish = 0;
    useLanguages();
    makeList();
    engine::Node* bg = row(0);
    const float w = bg->getContentSize().width;
    // Position and anchor of a row part when read from left to right. The mirrored values follow
    // from them as w - x and 1 - anchor: mTitle1 moves from w / 2 - 168 with anchor 0 to w / 2 +
    // 168 with anchor 1.
    struct Expect {
        const char* part;
        float ltrX;
        float ltrAnchorX;
    } parts[] = {{"mIcon", w / 2 - 260, 0.5f}, {"mTitle1", w / 2 - 168, 0}, {"mAuthor", w / 2 - 170, 0},
                 {"Start", w / 2 + 245, 0.5f}, {"mSmashIcon", w - 10, 1},   {"mDownloadMark", w / 2 - 260, 0.5f}};
    engine::Node* bar = findNode("mSongLayer/mSongsTypeNode");
    for (int language : {kArabic, kEnglish}) {
        SCOPED_TRACE(language);
        // Switched while the rows are alive, and bg is kept throughout, so the existing row must
        // lay itself out again. English comes second to show that the mirroring is undone and not
        // applied twice.
        MultiLanguageManager::getInstance()->changeLanguage(language);
        step(0.05f);
        const bool rtl = language == kArabic;
        for (const Expect& e : parts) {
            engine::Node* part = bg->getChildByName(e.part);
            EXPECT_NEAR(part->getPositionX(), rtl ? w - e.ltrX : e.ltrX, 0.01) << e.part;
            EXPECT_NEAR(part->getAnchorPoint().x, rtl ? 1 - e.ltrAnchorX : e.ltrAnchorX, 0.01) << e.part;
        }
        engine::Node* stars = bg->getChildByName("starNode");
        // The star node's children are placed around its own origin, so mirroring changes their
        // sign: 110 becomes -110.
        EXPECT_NEAR(stars->getChildByName("mStar2")->getPositionX(), rtl ? -110 : 110, 0.01);
        EXPECT_NEAR(stars->getChildByName("mSongLikeBtn")->getPositionX(), rtl ? -265 : 265, 0.01);
        EXPECT_NEAR(stars->getChildByName("mFullComboMark")->getPositionX(), rtl ? -188 : 188, 0.01);
        // The first tab stands where the reading starts.
        EXPECT_EQ(bar->getChildByName("AllSong")->getPositionX() > bar->getChildByName("Like")->getPositionX(), rtl);
        // Every tab's label sits in the middle of its pill.
        for (const char* name : {"AllSong", "Shoot", "Smash", "Piano", "Like"}) {
            engine::Node* area = bar->getChildByName(name);
            const engine::Vec2 pill = area->getChildByName("Sprite")->getPosition();
            EXPECT_EQ(area->getChildByName("Title")->getPosition(), pill) << name;
        }
    }
}

TEST_F(SongLayerTest, ALayerWithoutAListStillWorksItsRowAndForgetsTheOffset) {
    // An offset left from an earlier visit, there to be forgotten at the end.
    data->setSongListOffset(0, -100);
    // initView() is never called, so this layer has no table and rows have to come straight from
    // addSongNode().
    layer = SongLayer::create();
    scene()->addChild(layer);
    layer->setStartGameCallback([this](engine::Ref*) { started.push_back(data->getCurSong()); });
    engine::Node* node = layer->addSongNode(data->getSongByID(20008), engine::Size(688, 169));
    layer->addChild(node);
    // A null song gives an empty node and not nullptr, so the caller can add the result either
    // way.
    EXPECT_EQ(layer->addSongNode(nullptr, engine::Size(688, 169))->getChildrenCount(), 0u);
    step(0.05f);
    press(node->getChildByName("bg")->getChildByName("Start"));
    EXPECT_EQ(started, std::vector<int>{20008});
    press(node->getChildByName("bg")->getChildByName("starNode")->getChildByName("mSongLikeBtn"));
    EXPECT_TRUE(data->getSongByID(20008)->getSongIsLike());
    layer->removeFromParent();
    // With no table to read an offset from, leaving resets the saved -100 to the value that means
    // none is saved.
    EXPECT_EQ(data->getSongListOffset(0), GameData::kNoListOffset);
}

TEST_F(SongLayerTest, UnlocksAndLikesSurviveARestart) {
    data->setGoldNum(250);
    makeList();
    // The first press asks and the second pays. The 0.3 s between them is past the debounce and
    // within the question's time.
    press(row(kLockedRow)->getChildByName("Gold"));
    step(0.3f);
    press(row(kLockedRow)->getChildByName("Gold"));
    step(0.3f);
    press(row(0)->getChildByName("starNode")->getChildByName("mSongLikeBtn"));
    // The layer leaves before the singletons it works with are replaced.
    layer->removeFromParent();

    restartGameSingletons();
    data = GameData::getInstance();
    // The 250 gold less the price of 200.
    EXPECT_EQ(data->getGoldNum(), 50);
    EXPECT_EQ(data->getSongByID(kLockedSong)->getSongIsGet(), 0);
    EXPECT_TRUE(data->getSongByID(20004)->getSongIsLike());
    // A song that was not bought is still locked, so the restart has not simply unlocked the
    // catalogue.
    EXPECT_NE(data->getSongByID(20014)->getSongIsGet(), 0);
}

TEST_F(SongLayerTest, OneTabCanListMoreSongsThanTheNominalTwoHundred) {
    std::string csv =
        "SongNum,SongId,SongName,SongVal,SongTiles,SongBpm,SongIcon,SongAuthor,SongManufacturer,SongIsDownload,"
        "SongIsGet,SongIsHot,SongStar1,SongStar2,SongStar3,SongType\n";
    // All 250 songs have type 1, so they land in the one tab the list opens on. Their ids run from
    // 30000 to 30249 in row order.
    for (int i = 0; i < 250; ++i) {
        csv += std::to_string(i + 1) + "," + std::to_string(30000 + i) + ",Song " + std::to_string(i) +
               ",0,100,100,1,Nobody,Korvane,0,0,0,5,10,15,1\n";
    }
    // The catalogue is read when GameData is made, so the file must be in place before the
    // restart.
    addFixtureFile("data/song_list.csv", csv);
    restartGameSingletons();
    data = GameData::getInstance();
    ASSERT_EQ(data->getSongCount(), 250);
    makeList();
    EXPECT_EQ(layer->getItemCount(), 250);
    table()->setContentOffset(engine::Vec2(0, 0), false);  // the end of the list
    // The last row must have a live cell, and its button must carry the last id, 30000 + 249.
    ASSERT_NE(row(249), nullptr);
    EXPECT_EQ(row(249)->getChildByName("Start")->getTag(), 30249);
}

}  // namespace
