/*
 * Drives the result screen shown after a song through a fake host, a recorded audio backend and
 * stepped time, and checks what it displays, pays, stores and plays. The fixture puts a top bar on
 * the scene, and its open() helper builds a result layer from a score, stars, bonus and optional
 * run record. Tests then advance the clock, tap nodes found by their path of names, and read back
 * labels, gold, stored keys and sound calls. Gold starts at 100, so expected totals are 100 plus
 * the payments. The expected times and amounts are tied to the layer's own animation schedule, so
 * a change of timing there must be matched here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/ReplayStore.h"
#include "data/RunRecord.h"
#include "data/RunTally.h"
#include "data/SongModel.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLanguageManager.h"
#include "platform/CJavaHelper.h"
#include "platform/CPlatformDelegate.h"
#include "platform/HostCallbacks.h"
#include "screens/CollectRewardDialog.h"
#include "screens/GameOver.h"
#include "screens/SongLayer.h"
#include "screens/TopBarLayer.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Lines = std::vector<std::string>;
constexpr int kSong = 20004;  // stars pay 5, 10 and 15
// Seconds to step until the entrance has finished and its coins have landed; tests that read final
// gold or tap the buttons step this far first.
constexpr float kEverythingShown = 8.0f;

// Shared stage for the tests. The base fixture supplies the scene, the clock, taps and the fake
// host; this class adds the top bar, the result layer and counters for the callbacks. The helpers
// look nodes up by path, so renaming a node on the screen breaks them.
class GameOverTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        const std::string ads = host_class::kRewardedAdsLibrary;
        // Only the event name, the first argument, is kept, so tests can compare the whole list in
        // order.
        fakeHost(host_class::kFirebaseAnalyticsLibrary, "trackEvent", "(Ljava/lang/String;)V",
                 [this](const engine::HostBridge::Args& args) {
                     events.push_back(std::get<std::string>(args.at(0)));
                     return engine::HostBridge::Value();
                 });
        // The fake host reports a loaded ad and accepts the other two calls without answering. How
        // a video ends is decided by each test, which calls the matching Java callback itself.
        fakeHost(ads, "isRewardedAdLoaded", "()Z", engine::HostBridge::Value(true));
        fakeHost(ads, "requestAds", "()V");
        fakeHost(ads, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V");
        GameData::getInstance()->setCurSong(kSong);
        GameData::getInstance()->setGoldNum(100);
        bar = TopBarLayer::create();
        // Tests read the displayed gold through a path that begins with this name.
        bar->setName("mTopBarLayer");
        bar->setAnchorPoint(engine::Vec2(0.5f, 0));
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        bar->setPosition(win.width / 2, win.height - bar->getContentSize().height - 20);
        scene()->addChild(bar.get(), 200);
        // Drops sounds made during the setup, so effects() counts start from zero in each test.
        audio()->clearCalls();
    }
    void TearDown() override {
        // Releases the test's reference before the base fixture takes its own stage down.
        layer = nullptr;
        GameTestFixture::TearDown();
    }

    /// Puts the result up as the home scene does.
    void open(int score, int stars, int bonus, int blocks = 186, const RunTally& tally = {},
              std::shared_ptr<const RunRecord> record = nullptr, bool replay = false) {
        // Replaces the reference to an earlier result but does not take that layer off the scene;
        // a test that wants it gone leaves it through a button or callback first.
        layer = GameOver::create();
        layer->setTally(tally);
        layer->setRunRecord(std::move(record));
        layer->setReplayResult(replay);
        layer->setWatchCallback([this](engine::Ref*) { ++watches; });
        layer->setName("mGameOver");
        layer->setContinueCallback([this](engine::Ref* sender) {
            // The layer is expected to hand its callbacks a null sender, whichever button was
            // used.
            EXPECT_EQ(sender, nullptr);
            ++continues;
        });
        layer->setHomeSceneCallback([this](engine::Ref* sender) {
            EXPECT_EQ(sender, nullptr);
            ++homes;
        });
        scene()->addChild(layer.get(), 100);
        layer->setScore(score);
        layer->setBlockCount(blocks);
        layer->setStars(stars);
        layer->setBonusGold(bonus);
        // Comes last because the view is built from the values set above: labels, reward and
        // stored bests are checked by some tests straight after open(), without any step.
        layer->initView();
    }
    int effects(const std::string& path) const {
        int count = 0;
        // Counts the calls since the last clearCalls(), matching the exact path given as the first
        // argument.
        for (const engine::AudioCall& call : audio()->getCalls()) {
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == path) ++count;
        }
        return count;
    }
    std::string text(const std::string& path) const {
        auto* label = dynamic_cast<engine::Label*>(findNode(path));
        // A missing label gives a text naming its path, so it can't pass for an empty label where
        // a test expects "".
        return label ? label->getString() : "(no label " + path + ")";
    }
    int gold() const { return GameData::getInstance()->getGoldNum(); }
    bool coinsFlying() const { return coins() != nullptr; }
    CollectRewardDialog* coins() const {
        // The coins are looked for among the scene's direct children, not under the result layer,
        // which is why they can go on flying after the layer has been removed.
        for (engine::Node* child : scene()->getChildren()) {
            if (auto* dialog = dynamic_cast<CollectRewardDialog*>(child)) return dialog;
        }
        return nullptr;
    }
    /// Taps the middle of the node at that path.
    void tapNode(const std::string& path) {
        engine::Node* node = findNode(path);
        // A fatal assertion in a helper returns from the helper only; the calling test carries on
        // after the failure.
        ASSERT_NE(node, nullptr) << path;
        const engine::Size size = node->getContentSize();
        // The middle is taken in the node's own space and converted, so the tap follows the node's
        // current position and scale.
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        step(0.05f);
    }
    /// A recorded run of the song with this result.
    static std::shared_ptr<const RunRecord> recorded(int score, const RunTally& tally, int blocks = 186) {
        auto record = std::make_shared<RunRecord>(kSong, 5u);
        record->addFrame(1.0f / 60);
        RunRecord::Summary s;
        s.passed = score;
        s.blocks = blocks;
        s.perfect = tally.getPerfect();
        s.good = tally.getGood();
        s.miss = tally.getMiss();
        s.streak = tally.getLongestStreak();
        record->setSummary(s);
        return record;
    }
    bool shown(const std::string& path) const {
        engine::Node* node = findNode(path);
        // The scale limit lies below 1 because the new-best stamp settles at 0.85; a node still
        // popping in or fading fails one of these conditions.
        return node && node->isVisible() && node->getScale() > 0.8f && node->getOpacity() == 255;
    }
    int storedInt(const char* pattern) const {
        char key[64];
        std::snprintf(key, sizeof key, pattern, kSong);
        // The pattern takes the song id, so "SongBestTiles%d" becomes "SongBestTiles20004". A
        // result of -1 means the key was never written, which sets it apart from a stored 0.
        return engine::UserDefault::getInstance()->getIntegerForKey(key, -1);
    }

    // Counted references: a test can still ask the layer for its parent, or call it again, after
    // it has left the scene.
    engine::RefPtr<TopBarLayer> bar;
    engine::RefPtr<GameOver> layer;
    int continues = 0;
    int homes = 0;
    int watches = 0;
    Lines events;
};

TEST_F(GameOverTest, TwoStarsAndBonusPayTheSongsGoldForTwoStarsPlusTheBonus) {
    open(120, 2, 3);
    // Two stars pay 10 on this song and the bonus adds 3, so the total of 100 becomes 113 further
    // down.
    EXPECT_EQ(layer->getGoldReward(), 13);
    EXPECT_EQ(text("mGameOver/overPrompt/jb/jbLabel"), "+13");
    EXPECT_EQ(text("mGameOver/overPrompt/sNode/scoreLabel"), "+120");
    EXPECT_EQ(text("mGameOver/overPrompt/sNode/songName"), getLocalString("Ode to Joy")) << "as the list names it";
    EXPECT_EQ(effects("mp3/baoxiang.mp3"), 0);

    // The sound is due at 0.62 + 0.65 = 1.27 s. The steps stop at 1.25 and 1.30 s, one on each
    // side of it.
    step(1.25f);
    EXPECT_EQ(effects("mp3/gssh.mp3"), 0);
    step(0.05f);
    EXPECT_EQ(effects("mp3/gssh.mp3"), 1) << "0.62 + 0.65 s after the screen";
    EXPECT_EQ(effects("mp3/gsxx.mp3"), 2);
    for (int k = 0; k < 3; ++k) {
        const std::string slot = "mGameOver/overPrompt/sNode/starSlot" + std::to_string(k);
        ASSERT_NE(findNode(slot), nullptr) << slot;
        // All three slots exist whatever the result; a lit star is told by the extra child under
        // mStar, so the third slot must lack it.
        EXPECT_EQ(findNode(slot + "/mStar/mDingArmature") != nullptr, k < 2) << slot;
    }

    ASSERT_TRUE(coinsFlying());
    // The reward is known from the start, but the stored gold changes only when the coins land.
    EXPECT_EQ(gold(), 100);
    step(kEverythingShown);
    EXPECT_FALSE(coinsFlying());
    EXPECT_EQ(gold(), 113);
    EXPECT_EQ(text("mTopBarLayer/mGoldBg/mGoldLabel"), "113");
    // Each finished song is reported twice, once in general and once with the song id appended.
    EXPECT_EQ(events, (Lines{"SONG_PLAY_END", "SONG_PLAY_END_20004"}));
}

TEST_F(GameOverTest, StarsArriveOneByOneWithTheirSound) {
    open(186, 3, 0);
    // Stars land 0.31 s apart. Each is checked 0.05 s before and after its time, so the clock
    // stops at 0.35, 0.45, 0.66, 0.76, 0.97 and 1.07 s.
    const float arrivals[] = {0.4f, 0.71f, 1.02f};
    float now = 0;
    for (int k = 0; k < 3; ++k) {
        step(arrivals[k] - 0.05f - now);
        EXPECT_EQ(effects("mp3/gsxx.mp3"), k) << "before star " << k;
        step(0.1f);
        now = arrivals[k] + 0.05f;
        EXPECT_EQ(effects("mp3/gsxx.mp3"), k + 1) << "star " << k;
        EXPECT_NE(findNode("mGameOver/overPrompt/sNode/starSlot" + std::to_string(k) + "/mStar/mDingArmature"),
                  nullptr);
    }
}

TEST_F(GameOverTest, NoStarsAndNoBonusPayOneGoldWithTheChestSoundAtOnce) {
    open(7, 0, 0);
    EXPECT_EQ(effects("mp3/baoxiang.mp3"), 1);
    // With neither stars nor bonus the reward is 1 rather than 0, and a different sound takes the
    // place of the star and coin sounds.
    EXPECT_EQ(layer->getGoldReward(), 1);
    EXPECT_EQ(text("mGameOver/overPrompt/jb/jbLabel"), "+1");
    step(kEverythingShown);
    EXPECT_EQ(effects("mp3/gssh.mp3"), 0);
    EXPECT_EQ(effects("mp3/gsxx.mp3"), 0);
    EXPECT_EQ(gold(), 101);
}

TEST_F(GameOverTest, OnlyABetterScoreOrMoreStarsAreStored) {
    SongModel* song = GameData::getInstance()->getSongByID(kSong);
    song->setSongBestTiles(50);
    song->setSongStar(2);
    // Marks that show whether anything was written.
    engine::UserDefault::getInstance()->setIntegerForKey("SongBestTiles20004", 7);
    engine::UserDefault::getInstance()->setIntegerForKey("mSongStar20004", 7);
    // Equal to the best in both score and stars, so nothing may be written and both marks of 7
    // stay.
    open(50, 2, 0);
    EXPECT_EQ(storedInt("SongBestTiles%d"), 7);
    EXPECT_EQ(storedInt("mSongStar%d"), 7);
    layer->onHomeCallback(nullptr);

    // Score and stars are judged apart: 51 beats 50 and is written, while 1 star leaves the best
    // of 2 alone, both in the model and in storage.
    open(51, 1, 0);
    EXPECT_EQ(storedInt("SongBestTiles%d"), 51);
    EXPECT_EQ(song->getSongBestTiles(), 51);
    EXPECT_EQ(storedInt("mSongStar%d"), 7) << "fewer stars than the best";
    EXPECT_EQ(song->getSongStar(), 2);
}

// The run's landings in a line under the score; a better score gets the banner and is kept as the song's
// best run, which "Watch best run" then offers; a run without a miss gets the seal, and the song its mark.
TEST_F(GameOverTest, TheLandingsShowABetterRunIsCelebratedAndKeptAndACleanOneSealed) {
    // Set before the manager is initialised, since the labels are compared with English wording
    // below.
    engine::UserDefault::getInstance()->setIntegerForKey("game_lang", 0);  // English
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    // The counts are Perfect, Good, Miss and longest streak, in that order; the first three add up
    // to the 186 blocks.
    const RunTally missed = RunTally::fromCounts(150, 30, 6, 80);
    open(180, 2, 0, 186, missed, recorded(180, missed));
    EXPECT_EQ(text("mGameOver/overPrompt/sNode/mSkillLine"),
              "Perfect 150  \u00B7  Good 30  \u00B7  Miss 6  \u00B7  Streak 80  \u00B7  88%");
    EXPECT_TRUE(layer->getRecordOutcome().newBest);
    EXPECT_EQ(findNode("mGameOver/overPrompt/sNode/mFullCombo"), nullptr) << "six misses";
    step(kEverythingShown);
    EXPECT_TRUE(shown("mGameOver/overPrompt/sNode/mNewBest"));
    EXPECT_EQ(text("mGameOver/overPrompt/sNode/mNewBest/mNewBestLabel"), "New best!");
    // Counting a Good as half a Perfect gives 165 / 186 = 0.887, which matches 887 in thousandths.
    // The line on screen shows 88%, so the percentage is cut down, not rounded.
    EXPECT_EQ(storedInt("SongBestAccuracy%d"), 887);
    ASSERT_NE(ReplayStore::load(kSong), nullptr);
    ASSERT_TRUE(shown("mGameOver/overPrompt/mWatchBtn"));
    EXPECT_EQ(text("mGameOver/overPrompt/mWatchLabel"), "Watch best run");
    tapNode("mGameOver/overPrompt/mWatchBtn");
    EXPECT_EQ(watches, 1);
    EXPECT_EQ(layer->getParent(), nullptr) << "the result goes for the replay";

    const RunTally clean = RunTally::fromCounts(186, 0, 0, 186);
    open(186, 3, 0, 186, clean, recorded(186, clean));
    EXPECT_TRUE(layer->getRecordOutcome().fullCombo);
    step(kEverythingShown);
    EXPECT_TRUE(shown("mGameOver/overPrompt/sNode/mFullCombo"));
    EXPECT_EQ(text("mGameOver/overPrompt/sNode/mFullComboLabel"), "Full combo");
    // 186 beats the 180 stored by the first run, so the kept replay has been replaced by the new
    // one.
    EXPECT_EQ(ReplayStore::load(kSong)->getSummary().passed, 186);
    layer->onHomeCallback(nullptr);

    // The same score again is no new best: no banner; the seal is for every run without a miss.
    open(186, 3, 0, 186, clean, recorded(186, clean));
    step(kEverythingShown);
    EXPECT_EQ(findNode("mGameOver/overPrompt/sNode/mNewBest"), nullptr);
    EXPECT_TRUE(shown("mGameOver/overPrompt/sNode/mFullCombo"));

    SongLayer* list = SongLayer::create();
    scene()->addChild(list);
    engine::Node* row = list->addSongNode(GameData::getInstance()->getSongByID(kSong), engine::Size(688, 169));
    list->addChild(row);
    engine::Node* mark = row->getChildByName("bg")->getChildByName("starNode")->getChildByName("mFullComboMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    // This song was not played here. Its row has the mark node as well, so the lookup works and
    // only the visibility tells the two songs apart.
    engine::Node* other = list->addSongNode(GameData::getInstance()->getSongByID(20008), engine::Size(688, 169));
    EXPECT_FALSE(
        other->getChildByName("bg")->getChildByName("starNode")->getChildByName("mFullComboMark")->isVisible());
}

// After a replay the result shows the replayed run: it pays nothing, stores nothing, and celebrates no new
// best, though the seal of a run without a miss still shows.
TEST_F(GameOverTest, AReplaysResultStoresAndPaysNothing) {
    // Far below the replay's 186, so an ordinary result would overwrite it.
    engine::UserDefault::getInstance()->setIntegerForKey("SongBestTiles20004", 7);
    const RunTally clean = RunTally::fromCounts(186, 0, 0, 186);
    open(186, 3, 4, 186, clean, nullptr, true);
    step(kEverythingShown);
    EXPECT_EQ(storedInt("SongBestTiles%d"), 7);
    // No accuracy was stored before, so -1 shows that the key is still absent, not merely
    // unchanged.
    EXPECT_EQ(storedInt("SongBestAccuracy%d"), -1);
    // The reward display and the video button are left out altogether, not hidden; the bonus of 4
    // passed to open() is not paid either.
    EXPECT_EQ(findNode("mGameOver/overPrompt/jb"), nullptr);
    EXPECT_EQ(findNode("mGameOver/overPrompt/adReceiveSp"), nullptr);
    EXPECT_FALSE(coinsFlying());
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(findNode("mGameOver/overPrompt/sNode/mNewBest"), nullptr);
    EXPECT_TRUE(shown("mGameOver/overPrompt/sNode/mFullCombo"));
    EXPECT_EQ(findNode("mGameOver/overPrompt/mWatchBtn"), nullptr) << "no best run is stored";
}

TEST_F(GameOverTest, ThreeStarsSurviveARestartAndTheGoldToo) {
    open(186, 3, 2);
    step(kEverythingShown);
    EXPECT_EQ(gold(), 117);
    layer->onHomeCallback(nullptr);
    layer = nullptr;
    // The layer and the bar are let go, and a short step run, before the singletons they work with
    // are replaced.
    bar->removeFromParent();
    bar = nullptr;
    step(0.1f);

    // From here the values have to come from storage, because the objects that held them in memory
    // have been restarted.
    restartGameSingletons();
    EXPECT_EQ(GameData::getInstance()->getSongByID(kSong)->getSongStar(), 3);
    EXPECT_EQ(GameData::getInstance()->getSongByID(kSong)->getSongBestTiles(), 186);
    EXPECT_EQ(GameData::getInstance()->getGoldNum(), 117);
    // The song's row in the list shows three lit stars.
    SongLayer* list = SongLayer::create();
    scene()->addChild(list);
    engine::Node* row = list->addSongNode(GameData::getInstance()->getSongByID(kSong), engine::Size(688, 169));
    list->addChild(row);
    for (int j = 0; j < 3; ++j) {
        auto* star = dynamic_cast<engine::Sprite*>(
            row->getChildByName("bg")->getChildByName("starNode")->getChildByName("mStar" + std::to_string(j)));
        ASSERT_NE(star, nullptr);
        ASSERT_NE(star->getTexture(), nullptr);
        const std::string& picture = star->getTexture()->getKey();
        // Only the file name is compared, so the folder the picture was loaded from doesn't
        // matter. A key without a slash is compared whole, since npos + 1 wraps to 0.
        EXPECT_EQ(picture.substr(picture.find_last_of('/') + 1), "level1.png") << "star " << j;
    }
}

TEST_F(GameOverTest, ASongOutsideTheCatalogueRecordsNothingAndPaysTheDefaultStars) {
    GameData::getInstance()->setCurSong(99999);
    open(10, 3, 1);
    // Three stars at the default rate pay 15, the same as on the usual test song, and the bonus
    // adds 1.
    EXPECT_EQ(layer->getGoldReward(), 16);
    EXPECT_EQ(text("mGameOver/overPrompt/sNode/songName"), "");
    EXPECT_TRUE(events.empty());
    step(kEverythingShown);
    EXPECT_EQ(gold(), 116);
}

TEST_F(GameOverTest, CoinsCreditOnceWhenTheResultIsLeftMidFlight) {
    open(120, 2, 3);
    // Past the 1.3 s by which a two-star result has its coins in the air, but before they land.
    step(2.0f);
    ASSERT_TRUE(coinsFlying());
    layer->onContinueCallback(nullptr);
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(gold(), 100) << "the coins are still flying";
    // The coins belong to the scene, so they land and credit 13 although the result is gone; the
    // second wait shows that they do it only once.
    step(3.0f);
    EXPECT_EQ(gold(), 113);
    step(3.0f);
    EXPECT_EQ(gold(), 113);
}

TEST_F(GameOverTest, ATapOnFlyingCoinsLandsThemWithoutPressingTheButtonBeneath) {
    open(120, 1, 0);
    step(kEverythingShown);
    const int before = gold();
    tapNode("mGameOver/overPrompt/adReceiveSp");
    ASSERT_EQ(hostCallCount("showReardedAd"), 1);
    // Called directly, as the host would when a video has been watched to its end. The half second
    // after it gives the layer time to notice and send off the coins.
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(0.5f);
    ASSERT_TRUE(coinsFlying());
    // The tap is aimed at Continue, but the flying coins take it: it lands them and leaves both
    // callbacks uncalled.
    tapNode("mGameOver/overPrompt/mContinueBtn");
    EXPECT_EQ(continues + homes, 0) << "the coins' guard takes the tap";
    EXPECT_FALSE(coinsFlying());
    EXPECT_EQ(gold(), before + 20) << "landed and credited at once";
    EXPECT_EQ(text("mTopBarLayer/mGoldBg/mGoldLabel"), std::to_string(before + 20));
    step(2.0f);
    EXPECT_EQ(gold(), before + 20) << "once";
    tapNode("mGameOver/overPrompt/mContinueBtn");
    EXPECT_EQ(continues, 1);
    // Three taps were made but only two button sounds are heard, because the tap taken by the
    // coins never reached a button.
    EXPECT_EQ(effects("mp3/btn.mp3"), 2) << "the video button and Continue";
    EXPECT_EQ(findNode("mGameOver"), nullptr);
}

// A player who wants to play again taps anywhere while the result comes in: it stands complete at once.
TEST_F(GameOverTest, ATapDuringTheEntranceFinishesItAndTheButtonsWorkAtOnce) {
    // The first star lands at 0.4 s and the coins are already up at 1.6 s, so the two passes cover
    // a tap before and after the reward has set off.
    for (float tapAt : {0.1f, 1.6f}) {  // before the stars land; while the coins are in the air
        SCOPED_TRACE(tapAt);
        // Gold is reset in each pass, so both end at 100 + 15 + 2 = 117.
        GameData::getInstance()->setGoldNum(100);
        open(120, 3, 2);
        step(tapAt);
        // Cleared just before the tap: in the later pass the stars have already sounded, and only
        // sounds caused by the tap should count.
        audio()->clearCalls();
        tap(engine::Vec2(360, 900));
        step(0.05f);
        EXPECT_FALSE(coinsFlying());
        EXPECT_EQ(gold(), 117) << "15 for three stars and 2 of bonus, credited";
        EXPECT_EQ(text("mTopBarLayer/mGoldBg/mGoldLabel"), "117");
        for (int k = 0; k < 3; ++k) {
            engine::Node* star = findNode("mGameOver/overPrompt/sNode/starSlot" + std::to_string(k) + "/mStar");
            ASSERT_NE(star, nullptr);
            EXPECT_NE(star->getChildByName("mDingArmature"), nullptr) << "star " << k << " is lit";
            // No action left running means the star stands in its final state and isn't still on
            // its way there.
            EXPECT_EQ(star->getNumberOfRunningActions(), 0u);
        }
        EXPECT_EQ(effects("mp3/gsxx.mp3"), 0) << "settled stars land without their bursts of sound";
        for (const char* path : {"sNode/scoreLabel", "sNode/songName", "jb", "jb/jbLabel"}) {
            engine::Node* node = findNode(std::string("mGameOver/overPrompt/") + path);
            ASSERT_NE(node, nullptr) << path;
            EXPECT_EQ(node->getOpacity(), 255) << path;
        }
        // The first result on the song is a new best (the second, of the same score, is not).
        if (engine::Node* best = findNode("mGameOver/overPrompt/sNode/mNewBest")) {
            EXPECT_EQ(best->getOpacity(), 255) << "the stamp is down";
            EXPECT_FLOAT_EQ(best->getScale(), 0.85f);
        } else {
            // Only the later pass may lack the stamp, because its score of 120 merely equals the
            // one stored by the first.
            EXPECT_GT(tapAt, 1.0f) << "no new-best stamp";
        }
        for (const char* path : {"adReceiveSp", "mContinueBtn", "mHomeBtn", "mSongLayer/mNextSong"}) {
            engine::Node* node = findNode(std::string("mGameOver/overPrompt/") + path);
            ASSERT_NE(node, nullptr) << path;
            EXPECT_FLOAT_EQ(node->getScale(), 1.0f) << path;
        }
        // Pressing Home also takes this result off the scene before the next pass opens another.
        tapNode("mGameOver/overPrompt/mHomeBtn");
        EXPECT_EQ(homes, 1);
        homes = 0;
        // Long enough for a leftover coin flight or delayed payment to show up as a second credit.
        step(3.0f);
        EXPECT_EQ(gold(), 117) << "nothing is paid twice";
    }
}

TEST_F(GameOverTest, VideoBonusPaysTwentyOncePerLayer) {
    open(120, 1, 0);  // pays 5
    step(kEverythingShown);
    ASSERT_EQ(gold(), 105);
    engine::Node* button = findNode("mGameOver/overPrompt/adReceiveSp");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text("mGameOver/overPrompt/adReceiveSp/mGoldLabel"), "20");

    tapNode("mGameOver/overPrompt/adReceiveSp");
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(0.5f);
    // The button disappears soon after the video counts as watched, before the test waits for the
    // coins.
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(findNode("mVideoMcSp"), nullptr);
    step(2.0f);
    EXPECT_EQ(gold(), 125);
    EXPECT_EQ(text("mTopBarLayer/mGoldBg/mGoldLabel"), "125");
    // No hole where the button was: what it paid stands there.
    engine::Node* collected = findNode("mGameOver/overPrompt/mVideoCollected");
    ASSERT_NE(collected, nullptr);
    EXPECT_TRUE(collected->isVisible());
    EXPECT_EQ(collected->getPosition(), button->getPosition());
    EXPECT_FLOAT_EQ(collected->getScale(), 1.0f);
    EXPECT_EQ(text("mGameOver/overPrompt/mVideoCollected/mVideoCollectedLabel"), "+20");

    // The hidden node can still be found by its path, so the tap really lands on its place. The ad
    // call count below stays at 1, so neither this tap nor the direct call starts another video.
    tapNode("mGameOver/overPrompt/adReceiveSp");  // hidden: not a button any more
    layer->onReceiveCallback(nullptr);            // and a call that slips through anyway
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(3.0f);
    EXPECT_EQ(hostCallCount("showReardedAd"), 1);
    EXPECT_EQ(gold(), 125);
}

TEST_F(GameOverTest, CancelledVideoPaysNothingAndTheButtonStays) {
    open(120, 1, 0);
    step(kEverythingShown);
    tapNode("mGameOver/overPrompt/adReceiveSp");
    // This node stands on the scene while a video is pending; its removal below shows that the
    // cancellation was noticed.
    ASSERT_NE(findNode("mVideoMcSp"), nullptr);
    Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdCanceled();
    step(0.5f);
    EXPECT_EQ(findNode("mVideoMcSp"), nullptr);
    EXPECT_FALSE(coinsFlying());
    EXPECT_TRUE(findNode("mGameOver/overPrompt/adReceiveSp")->isVisible());
    step(3.0f);
    EXPECT_EQ(gold(), 105);

    // The player tries again and watches it this time.
    tapNode("mGameOver/overPrompt/adReceiveSp");
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(3.0f);
    EXPECT_EQ(gold(), 125);
}

TEST_F(GameOverTest, AVideoSceneOverTheResultKeepsThePollAndTheBanner) {
    open(120, 1, 0);
    step(kEverythingShown);
    EXPECT_TRUE(CPlatformDelegate::getInstance()->getBannerIsVisible());
    tapNode("mGameOver/overPrompt/adReceiveSp");
    // Another scene covers the result while the video is pending, so the result's scene is no
    // longer the running one and its banner has to go.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    step(0.1f);
    EXPECT_FALSE(CPlatformDelegate::getInstance()->getBannerIsVisible());
    // The answer arrives while the other scene is on top. It must be kept until the result
    // returns, when the 20 gold is paid and the banner comes back.
    Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed();
    step(1.0f);
    engine::Director::getInstance()->popScene();
    step(3.0f);
    EXPECT_TRUE(CPlatformDelegate::getInstance()->getBannerIsVisible());
    EXPECT_EQ(gold(), 125);
}

TEST_F(GameOverTest, HomeRunsItsCallbackOnceAndRemovesTheLayer) {
    open(120, 3, 0);
    step(kEverythingShown);
    tapNode("mGameOver/overPrompt/mHomeBtn");
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(continues, 0);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_FALSE(CPlatformDelegate::getInstance()->getBannerIsVisible());
    // The layer has already left the scene and lives on through the test's reference; a second
    // call must not run the callback again.
    layer->onHomeCallback(nullptr);
    EXPECT_EQ(homes, 1);
}

TEST_F(GameOverTest, TheNextSongRowStartsTheNextSongOfTheCatalogue) {
    open(120, 3, 0);
    step(kEverythingShown);
    engine::Node* start = findNode("mGameOver/overPrompt/mSongLayer/mNextSong/bg/Start");
    ASSERT_NE(start, nullptr);
    // The button's tag carries the id of the song it starts, which becomes the current song when
    // it is tapped.
    EXPECT_EQ(start->getTag(), 20008);
    tapNode("mGameOver/overPrompt/mSongLayer/mNextSong/bg/Start");
    // Starting the next song goes through the continue callback, so the receiver finds the new
    // song in GameData rather than in an argument.
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(homes, 0);
    EXPECT_EQ(GameData::getInstance()->getCurSong(), 20008);
    EXPECT_EQ(findNode("mGameOver"), nullptr);
}

TEST_F(GameOverTest, TheLastSongsNextRowIsTheFirstSong) {
    GameData* data = GameData::getInstance();
    // Taken from the list instead of written as a number, so the test still holds when songs are
    // added.
    const int last = data->getSongList()[data->getSongCount() - 1]->getSongId();
    data->setCurSong(last);
    open(120, 3, 0);
    engine::Node* start = findNode("mGameOver/overPrompt/mSongLayer/mNextSong/bg/Start");
    ASSERT_NE(start, nullptr);
    // After the last song the row wraps round to the first. The tag is set while the view is
    // built, so no time needs to pass.
    EXPECT_EQ(start->getTag(), data->getSongList()[0]->getSongId());
}

TEST_F(GameOverTest, ButtonsPopInAfterTheStars) {
    // The 0.93 is three stars at 0.31 s each, so a result with fewer stars would shift the times
    // below.
    open(120, 3, 0);  // t = 0.93
    engine::Node* next = findNode("mGameOver/overPrompt/mContinueBtn");
    engine::Node* video = findNode("mGameOver/overPrompt/adReceiveSp");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(video, nullptr);
    // The clock stops at 2.9, 3.4 and 5.0 s. The video button pops in between the first two, while
    // Continue starts at 0.93 + 3.5 = 4.43 s and is full size at 4.83 s.
    step(2.9f);
    EXPECT_EQ(video->getScale(), 0);
    step(0.5f);
    EXPECT_FLOAT_EQ(video->getScale(), 1);
    EXPECT_EQ(next->getScale(), 0);
    step(1.6f);  // past 0.93 + 3.5 + 0.4
    EXPECT_FLOAT_EQ(next->getScale(), 1);
}

}  // namespace
