/*
 * Drives the audio engine through its public calls, partly on the SDL back end with real sound
 * files and partly on the null back end, whose call log and volumes can be read directly. The
 * suite encodes its tones once into a temporary folder, and the fixture puts that folder on the
 * search path before each test and shuts the global state down after it. Tests on the SDL back end
 * measure playback against real sleeps, so their position checks carry tolerances. The choice of
 * back end must come first in a test, since the later calls go to whichever one is active.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/GlobalState.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"

using namespace engine;

namespace {

// Owns the folder for the whole suite; g_dir is only its path, and is stale once the suite
// teardown resets this pointer.
std::unique_ptr<TempDir> g_folder;
std::string g_dir;

// sox writes a tone, lame encodes it: the same tools the asset build uses.
void makeMp3(const std::string& name, double seconds, int hz) {
    // The suffix is appended to the full name, so "song.mp3" goes through "song.mp3.wav" and the
    // two files never collide.
    std::string wav = g_dir + "/" + name + ".wav";
    std::string cmd = "sox -q -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(seconds) + " sine " +
                      std::to_string(hz) + " && lame --quiet '" + wav + "' '" + g_dir + "/" + name + "'";
    // ASSERT_EQ needs a void function and leaves only this helper, so the suite setup carries on
    // with the next tone after a failure. The && in the command makes a sox failure count too.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class AudioEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_folder = std::make_unique<TempDir>("korvane-audio");
        g_dir = g_folder->path();
        makeMp3("song.mp3", 4.0, 440);
        makeMp3("short.mp3", 1.0, 660);
        makeMp3("click.mp3", 0.4, 880);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test opens it.
        std::ofstream(g_dir + "/broken.mp3") << "this is not an mp3 file";
    }
    static void TearDownTestSuite() { g_folder.reset(); }

    void SetUp() override { FileUtils::getInstance()->addSearchPath(g_dir); }
    void TearDown() override { GlobalState::shutdown(); }
    AudioEngine* audio() { return AudioEngine::getInstance(); }
};

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAtASetPositionAndStops) {
    // Fatal on purpose: the timing checks below mean nothing unless the SDL back end is really
    // playing.
    ASSERT_STREQ(audio()->getBackend()->getName(), "sdl");
    audio()->playBackgroundMusic("song.mp3", false);  // found through the search path
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    sleepMs(400);
    float played = audio()->getMusicPosition();
    // About 0.4 s should have passed; the window of 0.2 to 1.0 allows for a slow start and a late
    // wake-up.
    EXPECT_GT(played, 0.2f);
    EXPECT_LT(played, 1.0f);

    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    float paused = audio()->getMusicPosition();
    EXPECT_NEAR(paused, played, 0.1f) << "pausing keeps the position";
    sleepMs(300);
    EXPECT_NEAR(audio()->getMusicPosition(), paused, 0.05f) << "time must not pass while paused";
    audio()->setMusicPosition(1.5f);
    EXPECT_NEAR(audio()->getMusicPosition(), 1.5f, 0.05f) << "a paused song can be seeked";
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    // The game resumes and then seeks to its own run clock.
    audio()->resumeBackgroundMusic();
    // 2.5 s plus the 0.3 s sleep gives the 2.8 expected below, still well inside the 4 s song.
    audio()->setMusicPosition(2.5f);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_NEAR(audio()->getMusicPosition(), 2.5f, 0.05f);
    sleepMs(300);
    EXPECT_NEAR(audio()->getMusicPosition(), 2.8f, 0.15f);

    audio()->setBackgroundMusicVolume(1.7f);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 1.0f);

    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Compared exactly, since a stopped song reports zero rather than a measured time.
    EXPECT_EQ(audio()->getMusicPosition(), 0.0f);
    audio()->resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, OnlyLoopedMusicOutlivesItsLength) {
    audio()->playBackgroundMusic(g_dir + "/short.mp3", true);
    // 1.4 s outlasts the 1 s file, so a looped song should be roughly 0.4 s into its second round,
    // while the unlooped one below has ended.
    sleepMs(1400);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_LT(audio()->getMusicPosition(), 1.0f) << "a looped position wraps around";

    audio()->playBackgroundMusic(g_dir + "/short.mp3", false);
    sleepMs(1400);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MissingOrUndecodableMusicIsIgnored) {
    // A file that isn't there, one that won't decode and an empty name. The seek to 1.0 must leave
    // no trace, and resuming must not start anything.
    for (const char* bad : {"no-such-song.mp3", "broken.mp3", ""}) {
        audio()->playBackgroundMusic(bad);
        audio()->setMusicPosition(1.0f);
        audio()->pauseBackgroundMusic();
        audio()->resumeBackgroundMusic();
        EXPECT_EQ(audio()->getMusicPosition(), 0.0f) << bad;
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << bad;
    }
}

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndCanBeStoppedOrUnloadedWhilePlaying) {
    audio()->preloadEffect("click.mp3");
    // Looped, so it can't end by itself before stopEffect(a) below.
    unsigned int a = audio()->playEffect("click.mp3", true);
    unsigned int b = audio()->playEffect("click.mp3", false, 1.5f, -0.5f, 0.5f);
    unsigned int c = audio()->playEffect("click.mp3", false, 0.75f, 1.0f, 1.0f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(c, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    // Zero is the answer for an effect that could not start, which is why the ids above must
    // differ from it.
    EXPECT_EQ(audio()->playEffect("missing.mp3"), 0u);
    EXPECT_EQ(audio()->playEffect("broken.mp3"), 0u);

    audio()->setEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.3f);
    audio()->pauseAllEffects();
    audio()->resumeAllEffects();
    audio()->stopEffect(a);
    // A second stop of the same id, and a stop of the failure id 0, must both do no harm.
    audio()->stopEffect(a);
    audio()->stopEffect(0);
    sleepMs(50);
    // Freeing samples the mixer is still playing would be a use-after-free (caught by the sanitizer).
    audio()->unloadEffect("click.mp3");
    sleepMs(50);
    // An unloaded effect can still be played by name, and its id continues the count past c.
    unsigned int d = audio()->playEffect("click.mp3");
    EXPECT_GT(d, c) << "ids are never reused";
    audio()->stopAllEffects();
}

TEST_F(AudioEngineTest, FallsBackToTheNullBackEndWhenNoDeviceOpens) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied now because setenv may invalidate the pointer getenv returned; a null pointer must
    // not reach the string constructor.
    std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The back end has to be asked for while the bad driver name is set. The variable is put back
    // before the first expectation, and unset if it was unset before, so later tests open the
    // usual device.
    AudioBackend* backend = audio()->getBackend();
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_STREQ(backend->getName(), "null");
    audio()->playBackgroundMusic("song.mp3");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, NullBackEndRecordsTheCallsOfARun) {
    NullAudioBackend* null = audio()->useNullBackend();
    // What a run does: start, quiet effects, a click, pause on a miss, resume at the run clock, leave the stage.
    audio()->playBackgroundMusic("cv/7.mp3", false);
    audio()->setBackgroundMusicVolume(1.0f);
    audio()->setEffectsVolume(0.3f);
    unsigned int first = audio()->playEffect("mp3/btn.mp3", false, 1.0f, 0.0f, 1.0f);
    // The same call with its defaults: the log below must show false, 1, 0, 1 for both.
    unsigned int second = audio()->playEffect("mp3/btn.mp3");
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    audio()->setMusicPosition(12.5f * 0.9984f);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio()->getMusicPosition(), 12.5f * 0.9984f);
    audio()->stopBackgroundMusic(true);
    EXPECT_NE(first, second);

    // The log keeps the order of the calls and holds only those that change something: the
    // position and playing queries made in between leave no line. 12.5 * 0.9984 is 12.48.
    std::vector<std::string> expected = {
        "playBackgroundMusic(cv/7.mp3, false)",
        "setBackgroundMusicVolume(1)",
        "setEffectsVolume(0.3)",
        "playEffect(mp3/btn.mp3, false, 1, 0, 1)",
        "playEffect(mp3/btn.mp3, false, 1, 0, 1)",
        "pauseBackgroundMusic()",
        "resumeBackgroundMusic()",
        "setMusicPosition(12.48)",
        "stopBackgroundMusic(true)",
    };
    EXPECT_EQ(null->getCallLines(), expected);
    EXPECT_EQ(audio()->getMusicPosition(), 0.0f);
}

TEST_F(AudioEngineTest, MasterVolumesScaleWhatTheGameSetsAndSurviveANewBackEnd) {
    audio()->useNullBackend();
    audio()->setEffectsVolume(0.3f);
    audio()->setMasterVolumes(0.5f, 2.0f);               // clamped to 1
    NullAudioBackend* null = audio()->useNullBackend();  // a new back end gets the player's volumes
    // No music volume was set, so the game's side stands at 1 and the back end gets 1 * 0.5.
    // Effects get 0.3 * 1.
    EXPECT_FLOAT_EQ(null->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(null->getEffectsVolume(), 0.3f);
    audio()->setBackgroundMusicVolume(0.8f);
    // 0.8 from the game times the master 0.5.
    EXPECT_FLOAT_EQ(null->getBackgroundMusicVolume(), 0.4f);
    // The game reads back its own values.
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.3f);
    // A master of 0 silences the back end but must not wipe out the game's own values: raising the
    // masters to 1 below brings back 0.8 and 0.3 without the game setting them again.
    audio()->setMasterVolumes(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(null->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 0.8f);
    audio()->setMasterVolumes(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(null->getBackgroundMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(null->getEffectsVolume(), 0.3f);
}

}  // namespace
