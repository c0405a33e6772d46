/*
 * Exercises the player's own songs from the folder on disk to the running game: loading at start,
 * choosing a difficulty, removal and import. Some tests build finished songs directly through the
 * store and then restart the game singletons, because the library picks up stored folders when it
 * starts. Others import real files, either in one blocking call or on a worker whose callbacks
 * arrive while the test steps frames. The store folder and the saved user values are the shared
 * state, so many checks look at what is left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/BlockAttribute.h"
#include "data/GameData.h"
#include "data/MyMusicCharter.h"
#include "data/MyMusicCover.h"
#include "data/MyMusicLibrary.h"
#include "data/MyMusicStore.h"
#include "data/ReplayStore.h"
#include "data/SongModel.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/services/UserDefault.h"
#include "gameplay/HomeLayer.h"
#include "tests/support/GameTestFixture.h"

namespace fs = std::filesystem;

namespace {

// An imported song as an import leaves it, made from a hand-made analysis: beats every half second.
MyMusicStore::Record storeSong(int id, const std::string& title, const std::string& hash) {
    engine::analysis::AudioAnalysis analysis;
    analysis.seconds = 40;
    analysis.bpm = 120;
    // The 78 beats run from 0.5 s to 39.0 s, inside the 40 seconds of the song. Even beats are
    // strong and odd ones weak, which lets Easy place fewer pillars than Normal.
    for (int i = 0; i < 78; ++i) analysis.beats.push_back({0.5 * i + 0.5, i % 4 == 0, i % 2 ? 0.3f : 0.9f});
    MyMusicStore::Record r;
    r.id = id;
    r.hash = hash;
    r.title = title;
    r.artist = "Someone";
    r.bpm = 120;
    r.songBpm = 120;
    r.seconds = 40;
    r.gainDb = -6;
    r.format = "ogg";
    r.fileName = "audio.ogg";
    // The song is assembled in a temporary folder and gets its final name only at commit, so the
    // order here matters: audio, charts, cover and record first, commit last.
    const std::string folder = MyMusicStore::makeTemporary();
    EXPECT_FALSE(folder.empty());
    // Four bytes stand for the audio, as these tests need the file to be there and never play it
    // through.
    EXPECT_TRUE(MyMusicStore::writeSynced(folder + r.fileName, std::string("OggS")));
    // One chart per difficulty, 0 to 2. The pillar counts go into the record, and the tests later
    // compare them with the blocks the game loads.
    for (int d = 0; d < 3; ++d) {
        const auto chart = MyMusicCharter::chart(analysis, r.songBpm, static_cast<MyMusicCharter::Difficulty>(d));
        r.pillars[static_cast<size_t>(d)] = static_cast<int>(chart.pillars.size());
        EXPECT_TRUE(MyMusicStore::writeSynced(folder + MyMusicStore::chartName(d), chart.beatmap));
    }
    EXPECT_TRUE(MyMusicCover::write({}, title, folder + MyMusicStore::kCoverName));
    EXPECT_TRUE(MyMusicStore::writeRecord(folder, r));
    EXPECT_TRUE(MyMusicStore::commit(folder, id));
    return r;
}

// A different letter for each song keeps their hashes distinct.
std::string hashOf(char c) {
    return std::string(40, c);
}

class MyMusicLibraryTest : public GameTestFixture {
protected:
    GameData* data() { return GameData::getInstance(); }
    MyMusicLibrary* library() { return MyMusicLibrary::getInstance(); }
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // Makes the song current before asking for its blocks, so the count is that of the chart for
    // the difficulty chosen at that moment. Callers are left with this song as the current one.
    int blocksOf(int id) {
        data()->setCurSong(id);
        return static_cast<int>(data()->getBlockAttributeMap(std::to_string(id)).size());
    }
};

}  // namespace

TEST_F(MyMusicLibraryTest, StoredSongsJoinTheTableAsSongsOfTheirOwn) {
    const MyMusicStore::Record first = storeSong(900001, "First", hashOf('a'));
    storeSong(900002, "Second", hashOf('b'));
    // The songs were written behind the running library's back; the restart makes it read the
    // store again.
    restartGameSingletons();
    ASSERT_EQ(library()->songIds(), (std::vector<int>{900001, 900002}));
    SongModel* song = data()->getSongByID(900001);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->getSongName(), "First");
    EXPECT_EQ(song->getSongAuthor(), "Someone");
    EXPECT_EQ(song->getSongType(), MyMusicLibrary::kSongType);
    EXPECT_EQ(song->getSongBpm(), 120);
    EXPECT_EQ(song->getSongIsDownload() + song->getSongIsGet() + song->getSongVal(), 0);
    // No difficulty has been chosen yet, so the middle chart, index 1, is the one loaded.
    EXPECT_EQ(blocksOf(900001), first.pillars[1]);
    EXPECT_EQ(library()->audioPath(900001), MyMusicStore::folderOf(900001) + "audio.ogg");
    EXPECT_TRUE(fs::is_regular_file(library()->coverPath(900001)));
    // Loudness: a loud song is turned down; a quiet one is never pushed past full scale.
    EXPECT_NEAR(library()->volumeFactor(900001), 0.501f, 0.001f);
    // A catalogue song has no stored gain and plays at its full level.
    EXPECT_EQ(library()->volumeFactor(20004), 1.0f);
    // A run of it plays the song's own audio at that level.
    data()->setCurSong(900001);
    HomeLayer::showSong();
    const std::vector<std::string> calls = audio()->getCallLines();
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "playBackgroundMusic(" + MyMusicStore::folderOf(900001) + "audio.ogg, false)"),
              calls.end())
        << calls.back();
    EXPECT_NEAR(audio()->getBackgroundMusicVolume(), 0.501f, 0.001f);
}

TEST_F(MyMusicLibraryTest, TheChosenDifficultyIsTheChartTheNextRunLoadsAndItIsKept) {
    const MyMusicStore::Record r = storeSong(900001, "Song", hashOf('a'));
    restartGameSingletons();
    ASSERT_LT(r.pillars[0], r.pillars[1]);
    // The added 1 allows equality: Hard adds onsets between the beats, and this analysis has none,
    // so Hard may have just as many pillars as Normal.
    ASSERT_LT(r.pillars[1], r.pillars[2] + 1);
    EXPECT_EQ(library()->getDifficulty(900001), 1);
    EXPECT_EQ(blocksOf(900001), r.pillars[1]);
    library()->setDifficulty(900001, 0);
    EXPECT_EQ(blocksOf(900001), r.pillars[0]) << "the loaded chart of the other difficulty is not kept";
    // The second restart shows that the choice is read from saved values and not from memory.
    restartGameSingletons();
    EXPECT_EQ(library()->getDifficulty(900001), 0);
    EXPECT_EQ(blocksOf(900001), r.pillars[0]);
    // Only 0 to 2 name a chart. A value outside them is ignored and the earlier choice stays,
    // rather than being clamped to 2.
    library()->setDifficulty(900001, 7);
    EXPECT_EQ(library()->getDifficulty(900001), 0);
}

TEST_F(MyMusicLibraryTest, AtStartHalfSongsAndBrokenFoldersAreLeftOut) {
    storeSong(900001, "Good", hashOf('a'));
    storeSong(900002, "No chart", hashOf('b'));
    // One missing chart is enough to leave out the whole song, even though the default difficulty
    // would not need this one.
    fs::remove(MyMusicStore::folderOf(900002) + MyMusicStore::chartName(2));
    storeSong(900003, "Escapes", hashOf('c'));
    {
        MyMusicStore::Record r;
        ASSERT_TRUE(MyMusicStore::readRecord(MyMusicStore::folderOf(900003), r, nullptr));
        // The path leads to a file that does exist, the first song's audio, so the song is refused
        // for a name that leaves its own folder and not for a missing file.
        r.fileName = "../900001/audio.ogg";
        ASSERT_TRUE(MyMusicStore::writeRecord(MyMusicStore::folderOf(900003), r));
    }
    storeSong(900004, "Wrong folder", hashOf('d'));
    // The record still says 900004 while the folder says 900005; the two must agree.
    fs::rename(MyMusicStore::folderOf(900004), MyMusicStore::root() + "900005");
    // A record cut off in the middle of its JSON.
    writeDataFile("mymusic/900006/record.json", "{\"id\":900006,");
    const std::string temporary = MyMusicStore::makeTemporary();
    // The temporary path ends in a separator, so parent_path drops that and filename then gives
    // the bare folder name, which writeDataFile needs to build a path below the data folder.
    writeDataFile("mymusic/" + fs::path(temporary).parent_path().filename().string() + "/audio.mp3", "ID3");

    restartGameSingletons();
    EXPECT_EQ(library()->songIds(), std::vector<int>{900001});
    EXPECT_FALSE(fs::exists(temporary)) << "an import cut short is cleaned away";
    EXPECT_EQ(data()->getSongByID(900002), nullptr);
    // Folders left out keep their names: a new song never lands on one.
    EXPECT_TRUE(fs::exists(MyMusicStore::folderOf(900006)));
}

TEST_F(MyMusicLibraryTest, RemovingASongLeavesNothingOfIt) {
    storeSong(900001, "Kept", hashOf('a'));
    storeSong(900002, "Removed", hashOf('b'));
    restartGameSingletons();
    // Gives the song every kind of saved value first, so that the checks below can tell a cleared
    // key from one that was never set.
    for (const char* key : {"SongBestTiles900002", "mSongStar900002", "mSongIsLike900002", "SongBestAccuracy900002"})
        store()->setIntegerForKey(key, 3);
    store()->setBoolForKey("SongFullCombo900002", true);
    store()->setIntegerForKey("SongBestTiles900001", 5);
    library()->setDifficulty(900002, 2);
    const std::string replay = writeDataFile("replays/900002.krun", "run");
    // Loads the chart and makes the song current, so the removal is tested on a song in use.
    EXPECT_GT(blocksOf(900002), 0);

    EXPECT_TRUE(library()->removeSong(900002));
    // A second removal finds no such song and returns false.
    EXPECT_FALSE(library()->removeSong(900002));
    EXPECT_FALSE(library()->removeSong(20004)) << "a catalogue song is not the library's to remove";
    EXPECT_EQ(library()->songIds(), std::vector<int>{900001});
    EXPECT_EQ(data()->getSongByID(900002), nullptr);
    EXPECT_FALSE(fs::exists(MyMusicStore::folderOf(900002)));
    EXPECT_FALSE(fs::exists(replay));
    // The fallback of -1 comes back only when a key is gone; a value reset to 0 would fail here.
    // The last key is the one setDifficulty wrote above.
    for (const char* key : {"SongBestTiles900002", "mSongStar900002", "mSongIsLike900002", "SongBestAccuracy900002",
                            "SongFullCombo900002", "MyMusicDifficulty900002"})
        EXPECT_EQ(store()->getIntegerForKey(key, -1), -1) << key;
    // The neighbour's values must survive, since the keys differ only in the id at their end.
    EXPECT_EQ(store()->getIntegerForKey("SongBestTiles900001"), 5);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(MyMusicStore::root())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"900001"});
    // After a restart the list comes from disk again, so a removal done only in memory would show
    // here.
    restartGameSingletons();
    EXPECT_EQ(library()->songIds(), std::vector<int>{900001});
}

TEST_F(MyMusicLibraryTest, RefusedFilesLeaveTheStoreAsItWas) {
    storeSong(900001, "Kept", hashOf('a'));
    const std::string text = writeDataFile("in/notes.txt", "just some words, no music at all\n");
    const struct {
        std::string path;
        const char* key;
    } cases[] = {{text, "MyMusicErrNotAudio"},
                 {dataDir() + "in/missing.mp3", "MyMusicErrBroken"},
                 {dataDir() + "in", "MyMusicErrBroken"}};
    for (const auto& c : cases) {
        // This form of import blocks and hands back its result directly, with no frames to step.
        const MyMusicLibrary::Result result = library()->importNow(c.path);
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.errorKey, c.key) << c.path;
        EXPECT_FALSE(result.error.empty());
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(MyMusicStore::root())) left.push_back(entry.path().filename());
    // The store holds just the earlier song, so a refused import leaves no temporary folder behind
    // either.
    EXPECT_EQ(left, std::vector<std::string>{"900001"});
    EXPECT_EQ(library()->songIds(), std::vector<int>{900001});
}

namespace {

std::string shippedSongCopy(const std::string& folder, const std::string& name = "my song") {
    const std::string copy = folder + name + ".mp3";
    fs::create_directories(folder);
    fs::copy_file(std::string(KORVANE_BINARY_DIR) + "/assets/cv/20004.mp3", copy, fs::copy_options::overwrite_existing);
    return copy;
}

std::vector<std::string> storeEntries() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a store folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(MyMusicStore::root(), ec)) names.push_back(entry.path().filename());
    return names;
}

}  // namespace

// The import runs beside the frames; what it tells reaches the game between them, in stage order.
TEST_F(MyMusicLibraryTest, AnImportOnTheWorkerReportsItsStagesAndEndsWithTheSong) {
    // A file name may be any bytes: the title made of it is text a row can show.
    const std::string file = shippedSongCopy(dataDir() + "in/", "my\x01song\xff");
    std::vector<std::pair<MyMusicLibrary::Stage, float>> progress;
    bool done = false;
    MyMusicLibrary::Result result;
    const std::thread::id main = std::this_thread::get_id();
    library()->startImport(
        file,
        [&](MyMusicLibrary::Stage stage, float share) {
            // The callbacks touch the test's locals without a lock, which holds only because they
            // run on the thread that steps the frames.
            EXPECT_EQ(std::this_thread::get_id(), main);
            progress.emplace_back(stage, share);
        },
        [&](const MyMusicLibrary::Result& r) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            result = r;
            done = true;
        });
    EXPECT_TRUE(library()->isImporting());
    // The wait has a limit, so an import that never reports fails the test instead of hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < until) step(0.05f);
    ASSERT_TRUE(done);
    EXPECT_FALSE(library()->isImporting());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.songId, MyMusicLibrary::kFirstId);
    // The control byte 0x01 became a space and the invalid byte 0xFF the UTF-8 form of U+FFFD,
    // while the extension was dropped.
    EXPECT_EQ(result.title, "my song\xEF\xBF\xBD");
    EXPECT_NE(data()->getSongByID(result.songId), nullptr);
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(static_cast<int>(progress[i].first), static_cast<int>(progress[i - 1].first));
        // The share must not fall back when a new stage begins, so it measures the whole import
        // and not the single stage.
        EXPECT_GE(progress[i].second, progress[i - 1].second);
    }
    EXPECT_EQ(progress.back().first, MyMusicLibrary::Stage::Chart);
    EXPECT_EQ(storeEntries(), std::vector<std::string>{"900001"});
}

TEST_F(MyMusicLibraryTest, ACancelledOrAbandonedImportLeavesNothing) {
    const std::string file = shippedSongCopy(dataDir() + "in/");
    bool done = false;
    MyMusicLibrary::Result result;
    const int ticket = library()->startImport(file, nullptr, [&](const MyMusicLibrary::Result& r) {
        result = r;
        done = true;
    });
    step(0.05f);
    // Cancelling does not end the import on the spot. The ending is still delivered through the
    // done callback, so the test keeps stepping until it comes.
    library()->cancelImport(ticket);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < until) step(0.05f);
    ASSERT_TRUE(done);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorKey, "MyMusicErrCancelled");
    EXPECT_TRUE(storeEntries().empty());
    EXPECT_TRUE(library()->songIds().empty());

    // The game goes away mid-import (a restart): the worker's half-made song goes with it.
    library()->startImport(file, nullptr, [](const MyMusicLibrary::Result&) { ADD_FAILURE() << "no one to tell"; });
    MyMusicLibrary::destroyInstance();
    // A callback still queued for the destroyed library would run in this step and trip the
    // failure above.
    step(0.05f);
    EXPECT_TRUE(storeEntries().empty());
}
