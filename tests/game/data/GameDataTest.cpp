/*
 * Checks GameData, the singleton that joins the song catalogue, the player's stored state, the
 * beatmaps and services such as sound, video, ads and downloads. Tests write fixture files and
 * stored keys before data() is first called, because the instance reads them as it starts.
 * restartGameSingletons plays the part of a new launch on the same store, which separates what was
 * saved from what was merely held in memory. The audio and host fakes record their calls, so tests
 * can see what reached the platform.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/BlockAttribute.h"
#include "data/GameData.h"
#include "data/MySprite.h"
#include "data/SongModel.h"
#include "data/TextCoding.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/services/AppConfig.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "gameplay/HomeLayer.h"
#include "platform/CJavaHelper.h"
#include "platform/ConfigKeys.h"
#include "tests/support/GameTestFixture.h"

namespace {

// Counting from 0, the tempo is cell 5, download 9, get 10, hot 11 and the three star limits 12 to
// 14. Rows in the tests may stop early.
const char* kHeader = "num,id,name,val,tiles,bpm,icon,author,maker,download,get,hot,s1,s2,s3,type\n";

// A song as the CDN serves it (lame's Info header announces 5,648 frames).
std::string cdnSong() {
    // Opened as binary so that no byte is changed on the way. A missing file gives an empty
    // string, not an error.
    std::ifstream in(std::string(KORVANE_BINARY_DIR) + "/cdn/songs/20017.mp3", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameDataTest : public GameTestFixture {
protected:
    void catalogue(const std::string& rows) { addFixtureFile("data/song_list.csv", kHeader + rows); }
    // The file under cvsong/ holds Base64 text, so a test passes plain JSON and the key by which
    // GameData will ask for it.
    void beatmap(const std::string& key, const std::string& json) {
        addFixtureFile("cvsong/" + key, tulmSaveData(reinterpret_cast<const unsigned char*>(json.data()),
                                                     static_cast<unsigned int>(json.size())));
    }
    // The instance is fetched anew on each call, so data() stays usable after destroyInstance or a
    // restart. A pointer kept from before would not be.
    GameData* data() { return GameData::getInstance(); }
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
};

// -- catalogue -------------------------------------------------------------------------------------------

TEST_F(GameDataTest, CatalogueColumnsFollowTheirRules) {
    // A hot cell of 0 is what marks a song hot, so song 7 is hot and song 8 with its 2 is not. Row
    // 9 ends after the name, and its tempo, icon and star limits come from the defaults. The empty
    // hot cell of song 10 must not be converted to the number 0, or that song would turn hot.
    catalogue(
        "1,7,Seven,300,50,120.9,3,Ann,Co,1,1,0,6,12,18,5\n"
        "2,8,Eight,0,0,90,2,Bob,Co,0,2,2,1,2,3,1\n"
        "3,9,Short\n"
        "4,10,Hot,,,,,,,,,,,,,\n");
    // The stored unlock turns the get value of song 7 from 1 into 0. It has to be in the store
    // before the table is loaded.
    store()->setBoolForKey("NewSongUnlock7", true);
    ASSERT_EQ(data()->getSongCount(), 4);
    SongModel* seven = data()->getSongByID(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->getSongName(), "Seven");
    EXPECT_EQ(seven->getSongBpm(), 120) << "the tempo is cut toward zero";
    EXPECT_EQ(seven->getSongIsGet(), 0) << "unlocked by the player";
    EXPECT_TRUE(seven->getSongIsHot());
    EXPECT_EQ(seven->getSongStar3(), 18);
    EXPECT_EQ(seven->getSongType(), 5);

    SongModel* eight = data()->getSongByID(8);
    EXPECT_EQ(eight->getSongIsGet(), 2) << "no stored unlock keeps the catalogue's lock";
    EXPECT_FALSE(eight->getSongIsHot());

    SongModel* nine = data()->getSongByID(9);
    EXPECT_EQ(nine->getSongBpm(), 100);
    EXPECT_EQ(nine->getSongIcon(), 1);
    EXPECT_EQ(nine->getSongStar1(), 5);
    EXPECT_EQ(nine->getSongStar2(), 10);
    EXPECT_EQ(nine->getSongStar3(), 15);
    EXPECT_FALSE(data()->getSongByID(10)->getSongIsHot()) << "an empty cell leaves the default";

    EXPECT_EQ(data()->getHaveSongs(1), std::vector<int>{7});
    EXPECT_EQ(data()->getHaveSongs(0), (std::vector<int>{8, 9, 10}));
}

// A number no song can have (a tempo of 1e9 made a run that never ends) makes its row no song: it is left
// out with a log line naming the file, the row and the value, and the other rows stay.
TEST_F(GameDataTest, RowsWithAbsurdNumbersAreLeftOutAndNamed) {
    // The number has to be checked before it becomes an integer: 1e12 does not fit one of 32 bits,
    // and the log still shows it as read. NaN compares false with both bounds, so a test for
    // "below or above" alone would let it pass. The word fast reads as 0 and fails as a tempo of 0
    // does.
    struct Case {
        const char* row;
        const char* says;
    } cases[] = {
        {"2,8,b,0,0,1e9", "row 2: tempo 1e+09 is outside 20 to 400"},
        {"2,8,b,0,0,0", "row 2: tempo 0 is outside"},
        {"2,8,b,0,0,nan", "row 2: tempo nan is outside"},
        {"2,8,b,0,0,fast", "row 2: tempo 0 is outside"},
        {"2,0,b", "row 2: id 0 is outside"},
        {"2,-8,b", "row 2: id -8 is outside"},
        {"2,1e12,b", "row 2: id 1e+12 is outside"},
        {"2,8,b,-300", "row 2: price -300 is outside"},
        {"2,8,b,0,0,100,1,x,y,0,0,0,5,10,1e7", "row 2: gold for three stars 1e+07 is outside"},
        {"2,8,b,0,0,100,1,x,y,7", "row 2: download mark 7 is outside"},
    };
    for (const Case& c : cases) {
        // The table is read once per instance, so each case needs a new one to see its own
        // catalogue. The bad row stands between two good ones to show that reading goes on behind
        // it.
        GameData::destroyInstance();
        catalogue(std::string("1,7,a,0,0,100\n") + c.row + "\n3,9,c,0,0,90\n");
        // The capture has to begin before data() is called, since that call loads the table and
        // writes the log line.
        testing::internal::CaptureStderr();
        EXPECT_EQ(data()->getSongCount(), 2) << c.row;
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(data()->getSongByID(8), nullptr) << c.row;
        EXPECT_NE(data()->getSongByID(9), nullptr) << c.row;
        EXPECT_NE(logged.find("data/song_list.csv " + std::string(c.says)), std::string::npos) << logged;
    }
}

TEST_F(GameDataTest, NextSongWrapsAndUnknownIdsFindNothing) {
    // The order is that of the rows. The last song leads back to the first, but an unknown id
    // gives null rather than a first song.
    catalogue("1,7,a\n2,8,b\n3,9,c\n");
    EXPECT_EQ(data()->getNextSongByID(7)->getSongId(), 8);
    EXPECT_EQ(data()->getNextSongByID(9)->getSongId(), 7);
    EXPECT_EQ(data()->getNextSongByID(42), nullptr);
    EXPECT_EQ(data()->getSongByID(42), nullptr);
}

TEST_F(GameDataTest, CatalogueOfMoreThanTwoHundredSongsKeepsThemAll) {
    std::string rows;
    for (int i = 0; i < 250; ++i) rows += std::to_string(i) + "," + std::to_string(1000 + i) + ",s\n";
    catalogue(rows);
    ASSERT_EQ(data()->getSongCount(), 250);
    EXPECT_EQ(data()->getSongList()[249]->getSongId(), 1249);
    EXPECT_EQ(data()->getNextSongByID(1249)->getSongId(), 1000);
}

TEST_F(GameDataTest, MissingCatalogueLeavesAnEmptyTable) {
    // The path is changed before the first data() call, so the catalogue is already out of reach
    // when the instance looks for it.
    engine::FileUtils::getInstance()->setSearchPaths({dataDir() + "nothing-here/"});
    EXPECT_EQ(data()->getSongCount(), 0);
    EXPECT_EQ(data()->getNextSongByID(20004), nullptr);
}

TEST_F(GameDataTest, ListTabOutsideItsRangeReadsAsZero) {
    data()->setSongType(9);
    // Read twice, because a read must give the same answer again and not alter the stored tab.
    EXPECT_EQ(data()->getSongType(), 0);
    EXPECT_EQ(data()->getSongType(), 0);
    data()->setSongType(5);
    EXPECT_EQ(data()->getSongType(), 5);
    EXPECT_FLOAT_EQ(data()->getSongListOffset(2), GameData::kNoListOffset);
}

TEST_F(GameDataTest, ShippedCatalogueAndFirstBeatmapLoad) {
    // No fixture catalogue is written, so this reads the real assets. Song 20004 matters because
    // it is the current song of a fresh install, and a beatmap takes its tempo from the current
    // song.
    ASSERT_GT(data()->getSongCount(), 0);
    ASSERT_NE(data()->getSongByID(20004), nullptr);
    EXPECT_FALSE(data()->getBlockAttributeMap("20004").empty());
}

// -- player state ---------------------------------------------------------------------------------------

TEST_F(GameDataTest, FreshInstallStartsFromTheDefaults) {
    catalogue("1,7,a,0,0,100,1,x,y,0,1\n");
    EXPECT_EQ(data()->getGoldNum(), 0);
    EXPECT_EQ(data()->getFirstGame(), 1);
    EXPECT_TRUE(data()->getIsVoiceEnable());
    EXPECT_EQ(data()->getCurSong(), 20004);
    EXPECT_EQ(data()->getVideoCallbackNum(), -1);
    SongModel* song = data()->getSongByID(7);
    EXPECT_EQ(song->getSongBestTiles(), 0);
    EXPECT_EQ(song->getSongStar(), 0);
    EXPECT_FALSE(song->getSongIsLike());
    EXPECT_EQ(song->getSongIsGet(), 1);
}

TEST_F(GameDataTest, StoredGoldEndsTheFirstGameAndIsWrittenBack) {
    // Gold in the store without a first-game key means the player has played before. The default
    // of true in the last check makes it fail if the key was not written.
    store()->setIntegerForKey("Gold", 150);
    EXPECT_EQ(data()->getFirstGame(), 0);
    EXPECT_FALSE(store()->getBoolForKey("mFirstGame", true));
}

TEST_F(GameDataTest, GoldIsClampedInTheMemberAndTheStore) {
    const int cases[][2] = {{1500000, 999999}, {-20, 0}, {999999, 999999}, {0, 0}, {42, 42}};
    for (const auto& c : cases) {
        // The store is asked with a default of -1, which no clamped value can be, so a missing
        // write shows up as well as a wrong one.
        data()->setGoldNum(c[0]);
        EXPECT_EQ(data()->getGoldNum(), c[1]) << c[0];
        EXPECT_EQ(store()->getIntegerForKey("Gold", -1), c[1]) << c[0];
    }
}

TEST_F(GameDataTest, TheSoundSwitchIsStoredAndARestartKeepsIt) {
    data()->setIsVoiceEnable(false);
    audio()->clearCalls();
    EXPECT_EQ(data()->playEffect("mp3/btn.mp3"), -1);
    EXPECT_TRUE(audio()->getCalls().empty()) << "nothing plays with sound effects off";
    restartGameSingletons();
    EXPECT_FALSE(GameData::getInstance()->getIsVoiceEnable()) << "the player's choice holds";
    EXPECT_EQ(GameData::getInstance()->playEffect("mp3/btn.mp3"), -1);
    GameData::getInstance()->setIsVoiceEnable(true);
    restartGameSingletons();
    EXPECT_TRUE(GameData::getInstance()->getIsVoiceEnable());
    // Calls recorded so far, including those made while restarting, would spoil the count of
    // exactly one below.
    audio()->clearCalls();
    EXPECT_GT(GameData::getInstance()->playEffect("mp3/btn.mp3"), 0);
    ASSERT_EQ(audio()->getCalls().size(), 1u);
    EXPECT_EQ(audio()->getCallLines().front(), "playEffect(mp3/btn.mp3, false, 1, 0, 1)");
}

TEST_F(GameDataTest, VolumesAndTheAudioOffsetAreAppliedStoredAndClamped) {
    auto* engine = engine::AudioEngine::getInstance();
    EXPECT_EQ(data()->getMusicVolume(), 100);
    EXPECT_EQ(data()->getEffectsVolume(), 100);
    EXPECT_EQ(data()->getAudioOffsetMs(), 0);

    // With false the volume reaches the audio engine but not the store, as while a slider is being
    // dragged.
    data()->setMusicVolume(40, false);
    EXPECT_FLOAT_EQ(engine->getMasterMusicVolume(), 0.4f) << "heard at once";
    EXPECT_EQ(store()->getIntegerForKey(GameData::kMusicVolumeKey, -1), -1) << "but not kept while it moves";
    // The value is already 40, yet this call must still write it. Returning early on an unchanged
    // volume would lose the setting after a drag.
    data()->setMusicVolume(40);
    data()->setEffectsVolume(150);
    data()->setAudioOffsetMs(-1500);
    EXPECT_FLOAT_EQ(engine->getMasterEffectsVolume(), 1.0f);
    EXPECT_EQ(data()->getAudioOffsetMs(), -1000);

    // The engine is set back to full volume first, so the 0.4 read at the end can come only from
    // the stored 40 being applied at start.
    engine->setMasterVolumes(1, 1);
    restartGameSingletons();
    EXPECT_EQ(GameData::getInstance()->getMusicVolume(), 40);
    EXPECT_EQ(GameData::getInstance()->getEffectsVolume(), 100);
    EXPECT_EQ(GameData::getInstance()->getAudioOffsetMs(), -1000);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMasterMusicVolume(), 0.4f) << "applied at start";
}

TEST_F(GameDataTest, AConfiguredSoundSettingHoldsForTheRunWithoutReplacingTheStoredOne) {
    store()->setIntegerForKey(GameData::kMusicVolumeKey, 70);
    store()->setIntegerForKey(GameData::kAudioOffsetKey, 35);
    store()->setIntegerForKey(GameData::kEffectsVolumeKey, 400);  // written by something else, out of range
    // The configured value has to be in place before data() is first called. It covers the stored
    // 70 for this run but does not overwrite it, as the last store check shows.
    engine::AppConfig::set(ConfigKeys::MUSIC_VOLUME, "10");
    EXPECT_EQ(data()->getMusicVolume(), 10) << "a flag or the configuration file wins for this run";
    EXPECT_EQ(data()->getAudioOffsetMs(), 35);
    EXPECT_EQ(data()->getEffectsVolume(), 100) << "a stored value out of range reads as the default";
    EXPECT_EQ(store()->getIntegerForKey(GameData::kMusicVolumeKey, -1), 70);
    data()->setMusicVolume(55);  // the player moves the slider: that wins from now on
    // With the configured value cleared, the 55 after the restart must come from the store.
    engine::AppConfig::set(ConfigKeys::MUSIC_VOLUME, "");
    restartGameSingletons();
    EXPECT_EQ(GameData::getInstance()->getMusicVolume(), 55);
}

TEST_F(GameDataTest, ProgressSurvivesARestartOnTheSameStore) {
    catalogue("1,7,a,0,0,100,1,x,y,0,1\n2,8,b,0,0,100,1,x,y,1,1\n");
    // Gold and the first-game mark are saved by their setters. The song records are plain memory,
    // so the code that changes one also writes its key, which ends in the song's id.
    data()->setGoldNum(321);
    data()->setFirstGame(0);
    SongModel* song = data()->getSongByID(7);
    // What the result layer and the song list write: the key and the record at the same moment.
    store()->setIntegerForKey("SongBestTiles7", 88);
    song->setSongBestTiles(88);
    store()->setIntegerForKey("mSongStar7", 2);
    song->setSongStar(2);
    store()->setBoolForKey("NewSongUnlock7", true);
    song->setSongIsGet(0);
    store()->setIntegerForKey("mSongIsLike8", 1);
    data()->getSongByID(8)->setSongIsLike(true);

    restartGameSingletons();
    // The records are fetched again here, because the earlier song pointers belong to the instance
    // before the restart.
    GameData* again = GameData::getInstance();
    EXPECT_EQ(again->getGoldNum(), 321);
    EXPECT_EQ(again->getFirstGame(), 0);
    EXPECT_EQ(again->getSongByID(7)->getSongBestTiles(), 88);
    EXPECT_EQ(again->getSongByID(7)->getSongStar(), 2);
    EXPECT_EQ(again->getSongByID(7)->getSongIsGet(), 0);
    EXPECT_EQ(again->getSongByID(8)->getSongIsGet(), 1);
    EXPECT_TRUE(again->getSongByID(8)->getSongIsLike());
    EXPECT_FALSE(again->getSongByID(7)->getSongIsLike());
}

// A store written before the accuracy and full-combo keys existed keeps its bests; the new records start
// empty. Values no run can have are brought into range.
TEST_F(GameDataTest, AStoreWithoutTheSkillKeysLoadsWithEmptySkillRecords) {
    catalogue("1,7,a,0,0,100,1,x,y,0,1\n2,8,b,0,0,100,1,x,y,0,1\n");
    store()->setIntegerForKey("SongBestTiles7", 88);
    store()->setIntegerForKey("mSongStar7", 2);
    // 4000 lies above the highest accuracy of 1000 and is cut to it when loading. Song 8 also
    // shows that a stored full combo is read back, while song 7 has neither key.
    store()->setIntegerForKey("SongBestAccuracy8", 4000);
    store()->setBoolForKey("SongFullCombo8", true);
    restartGameSingletons();
    SongModel* old = GameData::getInstance()->getSongByID(7);
    EXPECT_EQ(old->getSongBestTiles(), 88);
    EXPECT_EQ(old->getSongStar(), 2);
    EXPECT_EQ(old->getSongBestAccuracy(), 0);
    EXPECT_FALSE(old->getSongFullCombo());
    EXPECT_EQ(GameData::getInstance()->getSongByID(8)->getSongBestAccuracy(), 1000);
    EXPECT_TRUE(GameData::getInstance()->getSongByID(8)->getSongFullCombo());
}

// -- beatmaps --------------------------------------------------------------------------------------------

TEST_F(GameDataTest, BeatmapCursorsRunAcrossPeriodsAndTheTracksMerge) {
    // The current song is 20004 by default, and its tempo of 100 makes one unit 30 / 100 = 0.3 s.
    catalogue("1,20004,a,0,0,100\n");
    beatmap("20004", R"({"chapters":[{"periods":[
        {"second":"x[K],y[K]","main":"c1[K],empty[K],d1[J]"},
        {"second":"","main":"e1[K]"}]}]})");
    std::vector<BlockAttribute*> blocks = data()->getBlockAttributeMap("20004");
    // c1 spans 0 to 0.3 s with its end included, so y at exactly 0.3 s still belongs to it. The
    // rest leaves 0.3 to 0.6 s empty, and d1 then lasts until 1.2 s, where the second period
    // begins.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0]->getBlockStr(), "c1");
    EXPECT_FLOAT_EQ(blocks[0]->getBlockTime(), 0.0f);
    EXPECT_FLOAT_EQ(blocks[0]->getBlockLengthTime(), 0.3f);
    ASSERT_EQ(blocks[0]->getSecondAttribute().size(), 2u) << "x at 0 s and y at 0.3 s fall inside c1";
    EXPECT_EQ(blocks[1]->getBlockStr(), "d1");
    EXPECT_FLOAT_EQ(blocks[1]->getBlockTime(), 0.6f);
    EXPECT_FLOAT_EQ(blocks[1]->getBlockLengthTime(), 0.6f);
    EXPECT_EQ(blocks[2]->getBlockStr(), "e1");
    EXPECT_NEAR(blocks[2]->getBlockTime(), 1.2f, 1e-5) << "the second period goes on where the first ended";
}

TEST_F(GameDataTest, NonEmptyListIsServedFromTheCacheAMissingFileIsTriedAgain) {
    // The key fixture-song is not in the catalogue and need not be: the tempo comes from the
    // current song, 20004, and the key just names the file.
    catalogue("1,20004,a,0,0,100\n");
    std::vector<BlockAttribute*> none = data()->getBlockAttributeMap("fixture-song");
    EXPECT_TRUE(none.empty());
    beatmap("fixture-song", R"({"chapters":[{"periods":[{"second":"","main":"a[J]"}]}]})");
    std::vector<BlockAttribute*> first = data()->getBlockAttributeMap("fixture-song");
    ASSERT_EQ(first.size(), 1u) << "an empty list is loaded again";
    beatmap("fixture-song", R"({"chapters":[{"periods":[{"second":"","main":"a[J],b[J]"}]}]})");
    std::vector<BlockAttribute*> cached = data()->getBlockAttributeMap("fixture-song");
    // The vectors hold pointers, so being equal means they share the same blocks, not merely the
    // same notes.
    EXPECT_EQ(cached, first) << "a cached list is not read again";
    // loadSong reads the file regardless of the cache, and so finds the second note.
    EXPECT_EQ(data()->loadSong("fixture-song").size(), 2u);
}

TEST_F(GameDataTest, BadBeatmapsAndUnknownSongsGiveEmptyLists) {
    // Each step has one cause for its empty list. For broken the current song has a tempo and the
    // text is bad. For 20004 the text is good and the current song is unknown. Song 5 has a tempo
    // of 0, outside the accepted range, so its row is left out of the table and setCurSong(5)
    // finds no song either.
    catalogue("1,20004,a,0,0,100\n2,5,zero,0,0,0\n");
    addFixtureFile("cvsong/broken", "eyJjaGFwdGVycyI6W\n119");  // a line break cuts the Base64 text
    EXPECT_TRUE(data()->getBlockAttributeMap("broken").empty());
    data()->setCurSong(42);
    beatmap("20004", R"({"chapters":[{"periods":[{"second":"","main":"a[J]"}]}]})");
    EXPECT_TRUE(data()->getBlockAttributeMap("20004").empty()) << "no catalogue song means no tempo";
    data()->setCurSong(5);
    EXPECT_TRUE(data()->loadSong("20004").empty()) << "a tempo of 0 cannot time a beatmap";
    EXPECT_EQ(GameData::ConvertDurationType('J'), 32);
    EXPECT_EQ(GameData::ConvertDurationType('Z'), 0);
}

// -- services --------------------------------------------------------------------------------------------

TEST_F(GameDataTest, VideoGuardRefusesASecondRequestForTenSeconds) {
    EXPECT_EQ(data()->addVideoMc(), 1);
    // The guard is fully transparent and lies far above normal nodes, so it blocks input without
    // being seen.
    engine::Node* guard = findNode("mVideoMcSp");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->getLocalZOrder(), 9999);
    EXPECT_EQ(guard->getOpacity(), 0);
    EXPECT_EQ(data()->addVideoMc(), 0);
    // 9.5 s is still inside the ten seconds, and the further 0.7 s makes 10.2 s, past the end. The
    // refused request in between does not start the time again.
    step(9.5f);
    EXPECT_EQ(data()->addVideoMc(), 0);
    step(0.7f);
    EXPECT_EQ(findNode("mVideoMcSp"), nullptr);
    EXPECT_EQ(data()->addVideoMc(), 1);
    // Removing the guard also sets the callback number back to -1, so an answer awaited by the old
    // request cannot be taken for the next one.
    data()->setVideoCallbackNum(3, true);
    data()->removeVideoMc();
    EXPECT_EQ(findNode("mVideoMcSp"), nullptr);
    EXPECT_EQ(data()->getVideoCallbackNum(), -1);
    EXPECT_EQ(data()->addVideoMc(), 1);
}

TEST_F(GameDataTest, VideoGuardSwallowsTapsAndSurvivesACancelledTouch) {
    int clicks = 0;
    // clicks is captured by reference and counts what gets through. The final tap proves that the
    // button does work, so the earlier zero is the guard's doing.
    MySprite* button = MySprite::createEmpty(
        engine::Size(100, 100), [&](engine::Ref*) { ++clicks; }, 1);
    button->setPosition(360, 640);
    scene()->addChild(button);
    data()->addVideoMc();
    tap(engine::Vec2(360, 640));
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    // A second finger goes down and is cancelled while the guard is up. That must neither reach
    // the button nor stop the guard's own timer.
    view->handleTouchBegin(2, engine::Vec2(100, 100));
    view->handleTouchCancel(2, engine::Vec2(100, 100));
    EXPECT_EQ(clicks, 0);
    step(10.2f);
    EXPECT_EQ(findNode("mVideoMcSp"), nullptr) << "the guard still leaves after its ten seconds";
    tap(engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
}

TEST_F(GameDataTest, VideoGuardGoneWithItsSceneAllowsTheNextRequest) {
    data()->addVideoMc();
    // The guard goes away with the old scene, without removeVideoMc. The step lets the director
    // make the switch, and 0.1 s is far too short for the guard's own ten seconds to explain the
    // result.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    step(0.1f);
    EXPECT_EQ(data()->addVideoMc(), 1);
}

TEST_F(GameDataTest, InterstitialShowsFromTheThirdGameOverWhenOneIsReady) {
    // The fake host reads this variable by reference, so setting it changes the answer for the
    // next call.
    bool ready = false;
    fakeHost(host_class::kFunctionLibrary, "isFullAdFinished", "()Z",
             [&](const engine::HostBridge::Args&) { return engine::HostBridge::Value(ready); });
    fakeHost(host_class::kFunctionLibrary, "doRequestFullAd", "()V");
    fakeHost(host_class::kFunctionLibrary, "doShowFullAd", "(Ljava/lang/String;)V");
    int done = 0;
    // An ad is ready from the start, so it is the count that holds back the first two calls. The
    // third call reaches the limit but finds no ad, lets the game go on and leaves the count at 3,
    // so the fourth can show one at once. Showing sets the count to 0 and holds the continuation
    // back.
    ready = true;
    data()->showInterstitialAd([&] { ++done; });
    data()->showInterstitialAd([&] { ++done; });
    EXPECT_EQ(done, 2) << "game overs 1 and 2 go on at once";
    EXPECT_EQ(hostCallCount("doShowFullAd"), 0);
    ready = false;
    data()->showInterstitialAd([&] { ++done; });
    EXPECT_EQ(done, 3) << "nothing ready: the counter keeps growing";
    EXPECT_EQ(data()->getInterstitialCount(), 3);
    ready = true;
    data()->showInterstitialAd([&] { ++done; });
    EXPECT_EQ(done, 3) << "the ad shows first";
    EXPECT_EQ(hostCallCount("doShowFullAd"), 1);
    EXPECT_EQ(data()->getInterstitialCount(), 0);
    EXPECT_EQ(hostCallCount("doRequestFullAd"), 3);
    // The count is at 0 again, so this call goes on at once. An empty continuation must be tested
    // before it is called, since calling an empty std::function throws.
    data()->showInterstitialAd(nullptr);  // no continuation is fine
}

TEST_F(GameDataTest, DownloadQuestionsLookInTheWritableFolder) {
    catalogue("1,7,a,0,0,100,1,x,y,0\n2,8,b,0,0,100,1,x,y,1\n");
    // The download cell is 0 for song 7 and 1 for song 8. No file is written for song 7, so its
    // answer comes from the catalogue and not from the disk.
    EXPECT_EQ(data()->IsNeedDownLoad(7), 0) << "built-in songs never need a download";
    EXPECT_EQ(data()->IsNeedDownLoad(8), 1);
    EXPECT_EQ(data()->isDownLoaDingSongString("8.mp3"), 1);
    EXPECT_EQ(data()->isDownLoaDingSongString("7.mp3"), 0);
    // The file has to be a whole song, because its content is checked and not just its presence.
    writeDataFile("mp3/8.mp3", cdnSong());
    EXPECT_EQ(data()->IsNeedDownLoad(8), 0);
    EXPECT_EQ(data()->isHaveFileData("8.mp3", true), 1);
    EXPECT_EQ(audio()->getCalls().back().name, "preloadBackgroundMusic");
    EXPECT_EQ(data()->isHaveFileData("9.mp3", false), 0);
}

// Downloads already stored on players' devices and the asset tree rely on these exact places.
TEST_F(GameDataTest, TheRunPlaysABuiltInSongFromTheAssetsAndADownloadedOneFromTheWritableFolder) {
    catalogue("1,7,a,0,0,100,1,x,y,0\n2,8,b,0,0,100,1,x,y,1\n");
    writeDataFile("mp3/8.mp3", cdnSong());
    // showSong takes the current song, so each id is set first. Download marks of 0 and 1 then
    // select the two places.
    for (int id : {7, 8}) {
        data()->setCurSong(id);
        HomeLayer::showSong();
    }
    std::vector<std::string> played;
    // The log also holds other audio calls, such as preloads, so the playback calls are picked out
    // by name. Their order follows the loop.
    for (const auto& call : audio()->getCalls()) {
        if (call.name == "playBackgroundMusic" && !call.args.empty()) played.push_back(call.args[0]);
    }
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(played, (std::vector<std::string>{"cv/7.mp3", writable + "mp3/8.mp3"}));
}

// A song file from before downloads were checked, or damaged since, would play silence: the song is
// downloaded again.
TEST_F(GameDataTest, ASongFileThatIsNotAWholeSongCountsAsMissing) {
    catalogue("1,8,b,0,0,100,1,x,y,1\n");
    const std::string song = cdnSong();
    ASSERT_GT(song.size(), 1000000u) << "the asset build makes the CDN's songs";
    const size_t third = song.size() / 3;
    // The zeroed third keeps the file at its full length, so comparing sizes would not notice it.
    const std::string holed = song.substr(0, third) + std::string(third, '\0') + song.substr(2 * third);
    // Cut on a frame boundary, the file holds nothing but complete frames, and the damage shows
    // only against the 5,648 frames its header announces. The page of text stands for a server's
    // answer that was saved under the song's name.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut on a frame boundary", song.substr(0, 19853)},
        {"cut inside a frame", song.substr(0, 20000)},
        {"its middle third zeroed", holed},
        {"an error page", "<html>Not found</html>"},
    };
    for (const Case& c : cases) {
        writeDataFile("mp3/8.mp3", c.bytes);
        EXPECT_EQ(data()->IsNeedDownLoad(8), 1) << c.what;
        EXPECT_EQ(data()->isHaveFileData("8.mp3", true), 0) << c.what;
    }
    // A damaged file must not be handed to the audio engine either. No case above may have led to
    // a preload.
    for (const auto& call : audio()->getCalls()) EXPECT_NE(call.name, "preloadBackgroundMusic");
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "writable/mp3/8.mp3")) << "the download replaces it";
    // The file has to go before a folder can take its name. Asking whether the path exists would
    // say yes for the folder, so the check must look for a regular file.
    std::filesystem::remove(dataDir() + "writable/mp3/8.mp3");
    std::filesystem::create_directories(dataDir() + "writable/mp3/8.mp3");
    EXPECT_EQ(data()->IsNeedDownLoad(8), 1) << "a folder under the song's name is no song";
}

TEST_F(GameDataTest, BackgroundAddsItsPicturesBehindTheNode) {
    engine::Node* node = engine::Node::create();
    // true leaves out the cjShan picture and false adds it, 490 above the middle of the screen.
    // The order of -1 draws the background before the node's other children, which start at 0.
    data()->addBg(node, true);
    ASSERT_NE(node->getChildByName("SongBg"), nullptr);
    EXPECT_EQ(node->getChildByName("SongBg")->getLocalZOrder(), -1);
    EXPECT_EQ(node->getChildByName("cjShan"), nullptr);
    engine::Node* full = engine::Node::create();
    data()->addBg(full, false);
    ASSERT_NE(full->getChildByName("cjShan"), nullptr);
    EXPECT_EQ(full->getChildByName("cjShan")->getPosition(), engine::Vec2(360, 640 + 490));
}

}  // namespace
