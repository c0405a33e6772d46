// The home scene through the real program and its --script driver, headless on the fixed step: the first
// launch, the song list's tabs and buttons, unlocking, favourites, the settings button, and what a restart
// on the same data folder keeps. The layout is the same in every run, so one probe run finds the buttons.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
    std::vector<std::string> dumps;  // one per dump-tree, in order
    std::string analytics;
};

// One launch on `data` (a data folder kept between launches).
Outcome korvane(const TempDir& dir, const std::string& script, const std::string& ads = "instant") {
    dir.write("run.script", script + "quit\n");
    std::string command = "cd '" + dir.path() + "' && KORVANE_ADS_MODE=" + ads +
                          " timeout -k 5 120 '" KORVANE_BINARY_DIR
                          "/korvane' --headless --fixed-step --seed 7 --data-dir data --script run.script "
                          "> out.txt 2> err.txt";
    int status = std::system(command.c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = TempDir::read(dir / "out.txt");
    run.err = TempDir::read(dir / "err.txt");
    run.analytics = TempDir::read(dir / "data/analytics.log");
    const std::string root = "HomeScene \"";
    for (size_t at = run.out.find(root); at != std::string::npos;) {
        size_t next = run.out.find(root, at + 1);
        run.dumps.push_back(run.out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return run;
}

// The settings store of a data folder, opened from this process while the game is not running.
class Store {
public:
    explicit Store(const TempDir& dir) {
        engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
        m_store = engine::UserDefault::getInstance();
    }
    ~Store() {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDatabasePath("");
    }
    engine::UserDefault* operator->() const { return m_store; }

private:
    engine::UserDefault* m_store;
};

// A player who has played before, with `gold`.
void returningPlayer(const TempDir& dir, int gold) {
    Store store(dir);
    store->setBoolForKey("mFirstGame", false);
    store->setIntegerForKey("Gold", gold);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

int events(const Outcome& run, const std::string& name) {
    return count(run.analytics, "\"name\":\"" + name + "\"");
}

bool has(const std::string& dump, const std::string& what) {
    return dump.find(what) != std::string::npos;
}

// The dump lines of the song list's row buttons and toggles that are shown: `Start` rows and the like.
std::vector<std::string> shownLines(const std::string& dump, const std::string& node) {
    std::vector<std::string> lines;
    size_t list = dump.find("SongLayer \"mSongLayer\"");
    if (list == std::string::npos) return lines;
    for (size_t at = dump.find("\"" + node + "\" tag=", list); at != std::string::npos;
         at = dump.find("\"" + node + "\" tag=", at + 1)) {
        std::string line = dump.substr(at, dump.find('\n', at) - at);
        if (line.find("hidden") == std::string::npos) lines.push_back(line);
    }
    return lines;
}

// "tap X,Y" at the world centre of the song list's node `node` with tag `tag`.
std::string tapOn(const std::string& dump, const std::string& node, int tag) {
    size_t list = dump.find("SongLayer \"mSongLayer\"");
    size_t at = dump.find("\"" + node + "\" tag=" + std::to_string(tag) + " ", list);
    if (list == std::string::npos || at == std::string::npos) return "tap 0,0\n";
    float x = 0, y = 0;
    std::sscanf(dump.c_str() + dump.find("at=(", at), "at=(%f,%f)", &x, &y);
    return "tap " + std::to_string(x) + "," + std::to_string(y) + "\n";
}

float yOf(const std::string& line) {
    float x = 0, y = 0;
    std::sscanf(line.c_str() + line.find("at=("), "at=(%f,%f)", &x, &y);
    return y;
}

const std::string kSplash = "wait 3\n";

class HomeScript : public ::testing::Test {
protected:
    // The song list of a returning player, as the later runs find it.
    static void SetUpTestSuite() {
        TempDir dir;
        returningPlayer(dir, 0);
        Outcome probe = korvane(dir, kSplash + "dump-tree\n");
        ASSERT_EQ(probe.code, 0) << probe.err;
        ASSERT_EQ(probe.dumps.size(), 1u);
        s_list = probe.dumps[0];
    }
    static inline std::string s_list;
};

TEST_F(HomeScript, FirstLaunchPlaysSong20004ThenTheResultThenTheSongListAndARestartKeepsIt) {
    TempDir dir;
    // Let go at once: the run misses, the revival is declined twice, the result layer comes.
    const std::string run = "tap 360,300\nwait 8\ntap 85,352\nwait 2.5\ntap 85,352\nwait 6\n";
    // The settings button lies under the result layer, which takes the tap; back on the list it opens them
    // in the same launch.
    Outcome first = korvane(dir, kSplash + "expect mHomeLayer\nexpect mSongLayer\n" + run +
                                     "expect mGameOver\nexpect mTopBarLayer\ntap setBtn\nwait 0.5\ndump-tree\n"
                                     "tap mGameOver/overPrompt/mHomeBtn\nwait 2\ndump-tree\n"
                                     "tap setBtn\nwait 0.5\nexpect SettingLayer\n");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 2u);
    EXPECT_TRUE(has(first.dumps[0], "\"mGameOver\""));
    EXPECT_FALSE(has(first.dumps[0], "\"SettingLayer\""));
    EXPECT_TRUE(has(first.dumps[1], "SongLayer \"mSongLayer\""));
    EXPECT_FALSE(has(first.dumps[1], "\"mHomeLayer\""));
    EXPECT_FALSE(has(first.dumps[1], "\"mGameOver\""));
    EXPECT_EQ(events(first, "SONG_GAMEPLAY_FIRSTGAME"), 1);
    EXPECT_EQ(events(first, "SONG_GAMEOVER_FIRSTGAME"), 1);
    EXPECT_EQ(count(first.dumps[1], "\"SongBg\""), 1) << "coming back does not stack another background";
    int gold = 0;
    {
        Store store(dir);
        EXPECT_FALSE(store->getBoolForKey("mFirstGame", true));
        gold = store->getIntegerForKey("Gold", -1);
        EXPECT_GE(gold, 1) << "the result paid at least one gold";
    }

    // Later launches open the song list; a like made there is still there after another restart.
    Outcome second = korvane(dir, kSplash + "dump-tree\n" + tapOn(s_list, "mSongLikeBtn", 20008) + "wait 0.5\n");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_FALSE(has(second.dumps[0], "\"mHomeLayer\""));
    EXPECT_EQ(events(second, "SONG_GAMEPLAY_FIRSTGAME"), 1) << "no second first game";
    Outcome third = korvane(dir, kSplash + "tap mSongLayer/mSongsTypeNode/Like\nwait 0.5\ndump-tree\n");
    ASSERT_EQ(third.code, 0) << third.err;
    std::vector<std::string> liked = shownLines(third.dumps[0], "Start");
    ASSERT_EQ(liked.size(), 1u);
    EXPECT_NE(liked[0].find("tag=20008"), std::string::npos);
    Store store(dir);
    EXPECT_EQ(store->getIntegerForKey("Gold", -1), gold);
}

TEST_F(HomeScript, AGoldPriceNeedsTwoTapsAndOneTapLeavesTheGoldAlone) {
    TempDir dir;
    returningPlayer(dir, 200);  // exactly the price
    const std::string gold = tapOn(s_list, "Gold", 20010);
    Outcome once = korvane(dir, kSplash + gold + "wait 0.5\ndump-tree\nwait 4\ndump-tree\n");
    ASSERT_EQ(once.code, 0) << once.err;
    ASSERT_EQ(once.dumps.size(), 2u);
    EXPECT_TRUE(has(once.dumps[0], "\"mAskLabel\"")) << "the first tap asks";
    EXPECT_FALSE(has(once.dumps[0], "\"mHomeLayer\""));
    EXPECT_FALSE(has(once.dumps[1], "\"mAskLabel\"")) << "an unanswered question lapses";
    EXPECT_EQ(events(once, "SONG_UNLOCK_DMD_CLICK_20010"), 1);
    EXPECT_EQ(events(once, "SONG_UNLOCK_DMD_TRUE_20010"), 0);
    {
        Store store(dir);
        EXPECT_EQ(store->getIntegerForKey("Gold", -1), 200);
        EXPECT_FALSE(store->getBoolForKey("NewSongUnlock20010"));
    }

    Outcome twice = korvane(dir, kSplash + gold + "wait 0.5\n" + gold + "wait 0.3\ndump-tree\nwait 1\ndump-tree\n");
    ASSERT_EQ(twice.code, 0) << twice.err;
    ASSERT_EQ(twice.dumps.size(), 2u);
    EXPECT_TRUE(has(twice.dumps[0], "\"mUnlockedLabel\"")) << "the row shows the unlock for a moment";
    EXPECT_FALSE(has(twice.dumps[0], "\"mHomeLayer\""));
    EXPECT_TRUE(has(twice.dumps[1], "HomeLayer \"mHomeLayer\"")) << "then the run starts";
    // The data folder's log holds both launches: one press counted per question.
    EXPECT_EQ(events(twice, "SONG_UNLOCK_DMD_CLICK_20010"), 2);
    EXPECT_EQ(events(twice, "SONG_UNLOCK_DMD_TRUE_20010"), 1);
    EXPECT_EQ(events(twice, "SONG_GAMEPLAY_20010"), 1);
    {
        Store store(dir);
        EXPECT_EQ(store->getIntegerForKey("Gold", -1), 0);
        EXPECT_TRUE(store->getBoolForKey("NewSongUnlock20010"));
    }
    Outcome again = korvane(dir, kSplash + "dump-tree\n");
    std::vector<std::string> rows = shownLines(again.dumps[0], "Start");
    bool playable = false;
    for (const std::string& line : rows) playable |= line.find("tag=20010 ") != std::string::npos;
    EXPECT_TRUE(playable) << "the row is an unlocked row after a restart";
}

// The line of the first node named `name` after the node named `after` in a dump ("" when none).
std::string lineOf(const std::string& dump, const std::string& after, const std::string& name) {
    size_t from = dump.find("\"" + after + "\"");
    size_t at = from == std::string::npos ? from : dump.find("\"" + name + "\"", from);
    return at == std::string::npos ? "" : dump.substr(at, dump.find('\n', at) - at);
}

TEST_F(HomeScript, TheSoundSwitchTheVolumesAndTheAudioOffsetSurviveARestart) {
    TempDir dir;
    returningPlayer(dir, 0);
    const std::string rows = "SettingLayer/mScrollView/mRows/";
    Outcome probe = korvane(dir, kSplash + "tap setBtn\nwait 0.5\ndump-tree\n");
    ASSERT_EQ(probe.code, 0) << probe.err;
    const std::string slider = lineOf(probe.dumps.at(0), "mMusicItem", "mSlider");
    float x = 0, y = 0, w = 0;
    ASSERT_EQ(std::sscanf(slider.c_str() + slider.find("at=("), "at=(%f,%f) size=%fx", &x, &y, &w), 3) << slider;
    // From the right end to a little left of the middle.
    const std::string drag = "drag " + std::to_string(x + w / 2 - 30) + "," + std::to_string(y) + " " +
                             std::to_string(x - w / 10) + "," + std::to_string(y) + " 0.3\n";
    const std::string plus = "tap " + rows + "mOffsetItem/mOffsetStepper/mPlusBtn\nwait 0.1\n";
    Outcome first = korvane(dir, kSplash + "tap setBtn\nwait 0.5\ntap " + rows + "mSoundItem/mSwitcher\nwait 0.2\n" +
                                     drag + "wait 0.2\n" + plus + plus + "dump-tree\n");
    ASSERT_EQ(first.code, 0) << first.err;
    const std::string value = lineOf(first.dumps.at(0), "mMusicItem", "mValueLabel");
    ASSERT_NE(value.find("text=\""), std::string::npos) << value;
    const std::string shown = value.substr(value.find("text=\""));
    EXPECT_EQ(shown.find("text=\"100\""), std::string::npos) << "the drag moved the music volume";

    Outcome second = korvane(dir, kSplash + "tap setBtn\nwait 0.5\ndump-tree\n");
    ASSERT_EQ(second.code, 0) << second.err;
    const std::string& dump = second.dumps.at(0);
    EXPECT_NE(dump.find("SettingItem \"mSoundItem\" tag=0 "), std::string::npos) << "sound stays off";
    EXPECT_NE(lineOf(dump, "mMusicItem", "mValueLabel").find(shown), std::string::npos) << shown;
    EXPECT_NE(lineOf(dump, "mOffsetItem", "mOffsetLabel").find("text=\"+20 ms\""), std::string::npos);
    Store store(dir);
    EXPECT_FALSE(store->getBoolForKey("IsVoiceEnable", true));
    EXPECT_EQ("text=\"" + std::to_string(store->getIntegerForKey("MusicVolume", -1)) + "\"", shown);
    EXPECT_EQ(store->getIntegerForKey("AudioOffsetMs", -1), 20);
}

TEST_F(HomeScript, ANewPlayersFirstRunHasThePauseButton) {
    TempDir dir;
    Outcome run = korvane(dir, kSplash + "dump-tree\ntap mHomeLayer/mBackBtn\nwait 0.5\ndump-tree\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    const std::string button = lineOf(run.dumps[0], "mHomeLayer", "mBackBtn");
    ASSERT_FALSE(button.empty());
    EXPECT_EQ(button.find("hidden"), std::string::npos) << button;
    EXPECT_TRUE(has(run.dumps[1], "\"mBgLayer\"")) << "it opens the pause panel";
}

TEST_F(HomeScript, TooLittleGoldShowsOneToastForTwoPressesAndARowPressInsideTheDebounceIsIgnored) {
    TempDir dir;
    returningPlayer(dir, 199);
    const std::string gold = tapOn(s_list, "Gold", 20010);
    Outcome run = korvane(dir, kSplash + gold + "wait 0.2\n" + gold + "wait 0.1\n" + tapOn(s_list, "Start", 20004) +
                                   "wait 0.05\ndump-tree\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(count(run.dumps[0], "\"mTextDialog\""), 1);
    EXPECT_EQ(events(run, "SONG_UNLOCK_DMD_CLICK"), 2);
    EXPECT_EQ(events(run, "SONG_PLAY_CLICK"), 0) << "the play press came 0.1 s after the last one";
    EXPECT_FALSE(has(run.dumps[0], "\"mHomeLayer\""));
    Store store(dir);
    EXPECT_EQ(store->getIntegerForKey("Gold", -1), 199);
    EXPECT_FALSE(store->getBoolForKey("NewSongUnlock20010"));
}

TEST_F(HomeScript, AVideoUnlocksWhenAdsPayAndChangesNothingWithoutAds) {
    const std::string video = kSplash + tapOn(s_list, "Video", 20010) + "wait 1.2\ndump-tree\n";
    TempDir paid;
    returningPlayer(paid, 0);
    Outcome instant = korvane(paid, video, "instant");
    ASSERT_EQ(instant.code, 0) << instant.err;
    EXPECT_TRUE(has(instant.dumps[0], "HomeLayer \"mHomeLayer\""));
    EXPECT_EQ(events(instant, "SONG_UNLOCK_AD_FAIL_20010"), 1) << "the rewarded-unlock event";
    {
        Store store(paid);
        EXPECT_TRUE(store->getBoolForKey("NewSongUnlock20010"));
    }

    TempDir none;
    returningPlayer(none, 0);
    Outcome without = korvane(none, video, "none");
    ASSERT_EQ(without.code, 0) << without.err;
    EXPECT_FALSE(has(without.dumps[0], "\"mHomeLayer\""));
    EXPECT_TRUE(has(without.dumps[0], "\"mSongLayer\""));
    Store store(none);
    EXPECT_FALSE(store->getBoolForKey("NewSongUnlock20010"));
}

TEST_F(HomeScript, UnlikingOnTheFavouritesTabRemovesTheRowAtOnce) {
    TempDir dir;
    returningPlayer(dir, 0);
    // On the favourites tab the first row's toggle stands where the first row's toggle of tab 0 does.
    const std::string firstLike = tapOn(s_list, "mSongLikeBtn", 20004);
    Outcome run = korvane(dir, kSplash + firstLike + "wait 0.3\n" + tapOn(s_list, "mSongLikeBtn", 20008) +
                                   "wait 0.3\ntap mSongLayer/mSongsTypeNode/Like\nwait 0.3\ndump-tree\n" + firstLike +
                                   "wait 0.3\ndump-tree\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(shownLines(run.dumps[0], "Start").size(), 2u);
    std::vector<std::string> left = shownLines(run.dumps[1], "Start");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find("tag=20008"), std::string::npos);
}

TEST_F(HomeScript, TheSettingsButtonTwiceGivesOneLayerAndTheStoreOneToast) {
    TempDir dir;
    returningPlayer(dir, 0);
    // The store tab is the right half of the bottom bar.
    // The second tap of a quick double tap lands on the settings' back button, where the settings button is.
    Outcome run = korvane(dir, kSplash + "tap 540,55\nwait 0.1\ntap 540,55\nwait 0.1\ndump-tree\n" +
                                   "tap setBtn\nwait 0.1\ntap setBtn\nwait 0.5\ndump-tree\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(count(run.dumps[0], "\"mTextDialog\""), 1);
    EXPECT_EQ(events(run, "SONG_GAMEPLAY"), 0);
    EXPECT_EQ(count(run.dumps[1], "\"SettingLayer\""), 1);
}

TEST_F(HomeScript, SwitchingTabsAndBackRestoresEachTabsOffset) {
    TempDir dir;
    returningPlayer(dir, 0);
    Outcome run = korvane(dir, kSplash + "drag 360,300 360,650 0.4\nwait 3\ndump-tree\n" +
                                   "tap mSongLayer/mSongsTypeNode/Smash\nwait 0.3\n"
                                   "drag 360,300 360,500 0.4\nwait 3\ndump-tree\n"
                                   "tap mSongLayer/mSongsTypeNode/AllSong\nwait 0.3\ndump-tree\n"
                                   "tap mSongLayer/mSongsTypeNode/Smash\nwait 0.3\ndump-tree\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    std::vector<std::string> allBefore = shownLines(run.dumps[0], "Start");
    std::vector<std::string> allAfter = shownLines(run.dumps[2], "Start");
    ASSERT_FALSE(allBefore.empty());
    EXPECT_EQ(allAfter, allBefore) << "the same rows at the same places";
    EXPECT_EQ(shownLines(s_list, "Start") == allBefore, false) << "the drag scrolled the list";
    EXPECT_EQ(shownLines(run.dumps[3], "Start"), shownLines(run.dumps[1], "Start"));
    EXPECT_NE(yOf(allBefore[0]), 0.0f);
}

}  // namespace

TEST_F(HomeScript, TheMouseWheelScrollsTheSongListAndBack) {
    TempDir dir;
    returningPlayer(dir, 0);
    // Two notches towards the player bring later rows up; the wheel over the tab bar scrolls nothing.
    Outcome run = korvane(dir, kSplash + "wheel 360,600 -2\nwait 0.1\ndump-tree\nwheel 360,1040 -2\nwait 0.1\n" +
                                   "dump-tree\nwheel 360,600 2\nwait 0.1\ndump-tree\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    const std::vector<std::string> before = shownLines(s_list, "Start");
    const std::vector<std::string> down = shownLines(run.dumps[0], "Start");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(down.empty());
    EXPECT_NE(down, before) << "the wheel scrolled the list";
    // The first row was at the top: it has gone up by two notches or out of the list's sight.
    const std::string firstBefore = before[0].substr(0, before[0].find(" at="));
    for (const std::string& line : down) {
        if (line.compare(0, firstBefore.size(), firstBefore) == 0) {
            EXPECT_NEAR(yOf(line), yOf(before[0]) + 200, 1);
        }
    }
    EXPECT_EQ(shownLines(run.dumps[1], "Start"), down) << "outside the list the wheel does nothing";
    // Rows are recycled in their own order: the same rows at the same places is what counts.
    std::vector<std::string> back = shownLines(run.dumps[2], "Start"), start = before;
    std::sort(back.begin(), back.end());
    std::sort(start.begin(), start.end());
    EXPECT_EQ(back, start) << "and two notches up bring it back";
}
