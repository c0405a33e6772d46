// What a desktop player expects of the program around the game: flags for the window, the volumes and the
// frame cap, the window as it was left, --version, and an install that runs on its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "engine/services/UserDefault.h"
#include "game/data/GameData.h"
#include "game/platform/ConfigKeys.h"
#include "host/desktop/CalibrationScene.h"
#include "host/desktop/CommandLine.h"
#include "host/desktop/DesktopConfigKeys.h"
#include "host/desktop/HostConfig.h"
#include "host/desktop/WindowState.h"
#include "tests/engine/TempDir.h"

using host::CommandLine;
using host::DesktopConfigKeys;
using host::WindowState;

namespace {

// std::system returns a wait status, not the exit code itself, so it is unpacked here: a program
// that exits with 2 gives 2. A shell ended by a signal, or one that could not be started, gives
// -1, which no expected code in these tests equals.
int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DesktopFlags, WindowVolumeVersionAndShortHelp) {
    struct Case {
        std::vector<const char*> args;
        CommandLine::Result result;
        // Searched for inside the error text, so the message may say more around it.
        const char* says;
    };
    // The rows try the ranges from both sides: a volume of 0 passes while -1 and 101 are refused,
    // and a frame cap of 12 passes while 9 and 1001 are refused. "5x" and "12.5" begin with a
    // usable number and must still fail, so the whole argument has to be an integer. The first row
    // mixes "--flag value" with "--flag=value", and the last leaves the value out.
    const Case cases[] = {
        {{"--window", "540x960", "--fullscreen", "--music-volume", "40", "--effects-volume=0", "--max-fps", "12"},
         CommandLine::Result::Run,
         ""},
        {{"-h"}, CommandLine::Result::Help, ""},
        {{"--version"}, CommandLine::Result::Version, ""},
        {{"--window", "540"}, CommandLine::Result::Error, "bad WxH for --window"},
        {{"--window", "50x960"}, CommandLine::Result::Error, "bad WxH for --window"},
        {{"--window", "540x-960"}, CommandLine::Result::Error, "bad WxH for --window"},
        {{"--music-volume", "101"}, CommandLine::Result::Error, "bad N for --music-volume"},
        {{"--effects-volume", "-1"}, CommandLine::Result::Error, "bad N for --effects-volume"},
        {{"--music-volume", "5x"}, CommandLine::Result::Error, "bad N for --music-volume"},
        {{"--max-fps", "9"}, CommandLine::Result::Error, "bad N for --max-fps"},
        {{"--max-fps", "1001"}, CommandLine::Result::Error, "bad N for --max-fps"},
        {{"--max-fps", "12.5"}, CommandLine::Result::Error, "bad N for --max-fps"},
        {{"--max-fps"}, CommandLine::Result::Error, "--max-fps needs N"},
    };
    for (const Case& c : cases) {
        // As in main, the program's name comes first and is counted: the first row's 8 arguments
        // make an argc of 9. No null pointer follows the last entry, so parse has to stop at the
        // count.
        std::vector<const char*> argv = {"korvane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        host::HostOptions options;
        std::string error;
        EXPECT_EQ(CommandLine::parse(static_cast<int>(argv.size()), argv.data(), options, error), c.result) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The expected values below are those of the table's single Run row. A second such row
        // would need the same values, or its expectations moved into Case.
        if (c.result == CommandLine::Result::Run) {
            host::HostConfig config;
            std::vector<std::string> messages;
            config.applyCommandLine(options, messages);
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(config.get(DesktopConfigKeys::WINDOW_SIZE), "540x960");
            EXPECT_EQ(config.get(DesktopConfigKeys::FULLSCREEN), "1");
            EXPECT_EQ(config.getInteger(ConfigKeys::MUSIC_VOLUME), 40);
            EXPECT_EQ(config.getInteger(ConfigKeys::EFFECTS_VOLUME), 0);
            EXPECT_EQ(config.getInteger(DesktopConfigKeys::MAX_FPS), 12);
        }
    }
}

// One config is used throughout, so the order of the calls matters: the reads at the end show that
// a refused value leaves the one accepted before it, as "yes" does after "1" for fullscreen and 5
// after 1000 for max_fps.
TEST(DesktopConfig, WindowAndVolumeKeysAreChecked) {
    host::HostConfig config;
    std::vector<std::string> messages;
    EXPECT_TRUE(config.set("window_size", "720x1280", "test", messages));
    EXPECT_TRUE(config.set("window_size", "", "test", messages));
    EXPECT_FALSE(config.set("window_size", "huge", "test", messages));
    EXPECT_TRUE(config.set("fullscreen", "1", "test", messages));
    EXPECT_FALSE(config.set("fullscreen", "yes", "test", messages));
    EXPECT_TRUE(config.set("music_volume", "0", "test", messages));
    EXPECT_FALSE(config.set("effects_volume", "150", "test", messages));
    EXPECT_TRUE(config.set("max_fps", "1000", "test", messages));
    EXPECT_FALSE(config.set("max_fps", "5", "test", messages));
    EXPECT_EQ(config.get(DesktopConfigKeys::FULLSCREEN), "1");
    EXPECT_EQ(config.get(ConfigKeys::MUSIC_VOLUME), "0");
    EXPECT_EQ(config.get(ConfigKeys::EFFECTS_VOLUME), "") << "left to the player's setting";
    EXPECT_EQ(config.getInteger(DesktopConfigKeys::MAX_FPS), 1000);
}

TEST(WindowStateFile, RoundTripsAndABrokenFileGivesTheDefaults) {
    TempDir dir;
    // All three values differ from the defaults of 360x720 and windowed, so a load that changed
    // nothing could not pass.
    WindowState left;
    left.width = 600;
    left.height = 1000;
    left.fullscreen = true;
    ASSERT_TRUE(left.save(dir / "window.conf"));
    WindowState read;
    ASSERT_TRUE(read.load(dir / "window.conf"));
    EXPECT_EQ(read.width, 600);
    EXPECT_EQ(read.height, 1000);
    EXPECT_TRUE(read.fullscreen);
    // Once save has returned, nothing may be left under the temporary name beside the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "window.conf.tmp"));

    // A file is taken whole or not at all: the third one has a good fullscreen line, but its width
    // of 99999 is refused, and fullscreen must then stay false as well.
    for (const char* broken : {"", "size = 0x0\n", "size = 99999x720\nfullscreen = 1\n", "\x01\x02garbage"}) {
        dir.write("broken.conf", broken);
        // A new object for each file, so the values checked are its own defaults and not leftovers
        // of the file before.
        WindowState kept;
        EXPECT_FALSE(kept.load(dir / "broken.conf")) << broken;
        EXPECT_EQ(kept.width, 360);
        EXPECT_EQ(kept.height, 720);
        EXPECT_FALSE(kept.fullscreen);
    }
    WindowState missing;
    EXPECT_FALSE(missing.load(dir / "nothing-here.conf"));
}

TEST(WindowStateFile, FlagsBeatTheConfigurationWhichBeatsTheRememberedWindow) {
    // Each source has a size of its own (500x900 here, 720x1280 in the configuration, 640x1136 on
    // the command line), so the result tells which one won.
    WindowState remembered;
    remembered.width = 500;
    remembered.height = 900;
    remembered.fullscreen = true;
    struct Case {
        std::vector<const char*> flags;
        const char* configSize;
        const char* configFullscreen;
        int width, height;
        bool fullscreen;
    };
    // Size and fullscreen are settled separately. In the last row the flag beats the
    // configuration's "0", while the size is still the remembered 500x900. In the second row a
    // configured "0" turns the remembered fullscreen off.
    const Case cases[] = {
        {{}, "", "", 500, 900, true},                                   // as it was left
        {{}, "720x1280", "0", 720, 1280, false},                        // the configuration
        {{"--window", "640x1136"}, "720x1280", "0", 640, 1136, false},  // the command line's size
        {{"--fullscreen"}, "", "0", 500, 900, true},                    // --fullscreen
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"korvane"};
        argv.insert(argv.end(), c.flags.begin(), c.flags.end());
        host::HostOptions options;
        std::string error;
        ASSERT_EQ(CommandLine::parse(static_cast<int>(argv.size()), argv.data(), options, error),
                  CommandLine::Result::Run);
        host::HostConfig config;
        std::vector<std::string> messages;
        // The file's values go in first and the command line is applied over them, so --fullscreen
        // ends as "1" where the file said "0". What set returns is not looked at here; the check
        // that messages stayed empty covers both steps.
        config.set(DesktopConfigKeys::WINDOW_SIZE, c.configSize, "file", messages);
        config.set(DesktopConfigKeys::FULLSCREEN, c.configFullscreen, "file", messages);
        config.applyCommandLine(options, messages);
        EXPECT_TRUE(messages.empty());
        // choose is not told about flags: they are already merged into the two config values, so
        // it only has to weigh those against the remembered window.
        WindowState w = WindowState::choose(remembered, config.get(DesktopConfigKeys::WINDOW_SIZE),
                                            config.get(DesktopConfigKeys::FULLSCREEN));
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.height, c.height);
        EXPECT_EQ(w.fullscreen, c.fullscreen);
    }
}

TEST(DesktopProgram, VersionAndTheControlsInTheHelp) {
    TempDir dir;
    std::string exe = KORVANE_BINARY_DIR "/korvane";
    EXPECT_EQ(run("'" + exe + "' --version > '" + (dir / "out") + "'"), 0);
    // The whole output is compared, so --version may print nothing else on standard output.
    EXPECT_EQ(TempDir::read(dir / "out"), "korvane " KORVANE_TEST_VERSION "\n");
    EXPECT_EQ(run("'" + exe + "' -h > '" + (dir / "help") + "'"), 0);
    std::string help = TempDir::read(dir / "help");
    EXPECT_NE(help.find("F11 or Alt+Enter toggles fullscreen"), std::string::npos) << help;
    EXPECT_NE(help.find("Escape pauses a run"), std::string::npos) << help;
}

// An install into a fresh prefix runs headless from there, with no source or build tree to lean on; without
// its asset tree it says where it looked.
TEST(DesktopProgram, InstalledIntoAPrefixItRunsOnItsOwn) {
    TempDir dir;
    const std::string prefix = dir / "prefix";
    ASSERT_EQ(run("cmake --install '" KORVANE_BINARY_DIR "' --prefix '" + prefix + "' > '" + (dir / "install.log") +
                  "' 2>&1"),
              0)
        << TempDir::read(dir / "install.log");
    // Expected rather than asserted, so one run names every file that is absent.
    for (const char* installed :
         {"bin/korvane", "share/korvane/data/song_list.csv", "share/applications/korvane.desktop",
          "share/icons/hicolor/256x256/apps/korvane.png"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix + "/" + installed)) << installed;
    }
    EXPECT_NE(TempDir::read(prefix + "/share/applications/korvane.desktop").find("Categories=Game;"),
              std::string::npos);

    // A clean environment: nothing points back at the build.
    const std::string env = "cd '" + dir.path() + "' && env -i PATH=/usr/bin:/bin HOME='" + dir.path() +
                            "' XDG_DATA_DIRS='" + (dir / "none") + "' ASAN_OPTIONS=detect_leaks=0 ";
    // The data directory is relative: the cd in env puts it, and the two output files, inside the
    // temporary directory. XDG_DATA_DIRS names a directory that is not created, so the assets have
    // to be found from the installed program.
    const std::string play =
        "'" + prefix + "/bin/korvane' --headless --fixed-step --data-dir data --play 20008 --autoplay";
    EXPECT_EQ(run(env + play + " > out.txt 2> err.txt"), 0) << TempDir::read(dir / "err.txt");
    // Autoplay must pass every block. The 150 belongs to song 20008, so a change to that song's
    // blocks changes this number too.
    EXPECT_NE(TempDir::read(dir / "out.txt").find("\"passed\":150,\"blocks\":150"), std::string::npos)
        << TempDir::read(dir / "out.txt");

    // Only the asset tree moves; program, environment and command stay the same, so the different
    // exit code comes from the assets alone.
    std::filesystem::rename(prefix + "/share/korvane", prefix + "/share/moved-away");
    EXPECT_EQ(run(env + play + " > out.txt 2> err.txt"), 2);
    std::string err = TempDir::read(dir / "err.txt");
    EXPECT_NE(err.find("no asset tree found"), std::string::npos) << err;
    EXPECT_NE(err.find("/share/korvane"), std::string::npos) << err;
}

// The real program on the null audio back end: scripted taps 50 ms (three frames) after every click.
TEST(AudioCalibration, ScriptedTapsThroughTheProgramStoreTheOffset) {
    TempDir dir;
    // Three frames to 50 ms makes 60 frames a second, so 1.025 s is 61.5 frames and 0.575 s is
    // 34.5. Both waits end midway between two frames, which keeps a small rounding error from
    // moving a tap to another frame.
    std::string script = "wait 1.025\ntap 360,640\n";
    // Counts from 1 because the first tap is already in the script: 16 taps in all.
    for (int k = 1; k < 16; ++k) script += "wait 0.575\ntap 360,640\n";  // a tap takes one frame
    dir.write("taps.script", script + "wait 3\n");
    const std::string exe = KORVANE_BINARY_DIR "/korvane";
    ASSERT_EQ(run("cd '" + dir.path() + "' && '" + exe +
                  "' --headless --fixed-step --data-dir data --calibrate --script taps.script > out.txt 2> err.txt"),
              0)
        << TempDir::read(dir / "err.txt");
    EXPECT_EQ(TempDir::read(dir / "out.txt"), "{\"audio_offset_ms\":50,\"stored\":true}\n");
    // The path is set before getInstance, so this process reads the database the program has just
    // written. The fallback of -1 tells a key that was not stored from a stored offset of 0.
    engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(GameData::kAudioOffsetKey, -1), 50)
        << "the player's setting, where the game's settings show it";
    // The instance and the path are shared by every test in this process, so neither may go on
    // pointing into a temporary directory that is about to be removed.
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
}

// An offset that an earlier --calibrate left in "audio-offset.conf" becomes the player's setting once; a
// setting already made in the game is kept.
TEST(AudioCalibration, AnOffsetFileOfEarlierVersionsIsTakenOverOnce) {
    TempDir dir;
    const std::string exe = KORVANE_BINARY_DIR "/korvane";
    dir.write("quit.script", "wait 0.1\nquit\n");
    // Both launches use the same data directory, so the second one finds what the first one
    // stored.
    auto launch = [&] {
        return run("cd '" + dir.path() + "' && '" + exe +
                   "' --headless --fixed-step --data-dir data --script quit.script > out.txt 2> err.txt");
    };
    // Opens the database anew on each call and lets it go again, so the value comes from the file
    // and not from an instance kept since before the last launch.
    auto stored = [&] {
        engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
        const int value = engine::UserDefault::getInstance()->getIntegerForKey(GameData::kAudioOffsetKey, -1);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDatabasePath("");
        return value;
    };
    dir.write("data/audio-offset.conf", "offset_ms = 120\n");
    ASSERT_EQ(launch(), 0) << TempDir::read(dir / "err.txt");
    EXPECT_EQ(stored(), 120);

    // Plays the part of the player changing the offset to 30 in the game. The instance is
    // destroyed before the launch so that this process does not hold the database while the
    // program uses it. The test leaves the offset file alone, so 30 surviving shows that 120 is
    // not taken over again.
    engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
    engine::UserDefault::getInstance()->setIntegerForKey(GameData::kAudioOffsetKey, 30);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
    ASSERT_EQ(launch(), 0) << TempDir::read(dir / "err.txt");
    EXPECT_EQ(stored(), 30) << "the file does not overwrite a newer setting";
}

// Escape through the real program: it pauses a first run and Space continues;
// on the song list it does nothing; it closes the settings layer.
TEST(DesktopProgram, EscapeInEachScreen) {
    TempDir dir;
    const std::string exe = KORVANE_BINARY_DIR "/korvane";
    // Each name in data is a separate player with a directory of its own. What is returned is the
    // program's standard output, where the dumped tree is searched.
    auto korvane = [&](const std::string& data, const std::string& script) {
        dir.write("keys.script", script);
        int code = run("cd '" + dir.path() + "' && '" + exe + "' --headless --fixed-step --data-dir " + data +
                       " --script keys.script > out.txt 2> err.txt");
        // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a lambda
        // returning a string does not allow.
        EXPECT_EQ(code, 0) << TempDir::read(dir / "err.txt");
        return TempDir::read(dir / "out.txt");
    };

    // The expect between the two keys matters: without it, the check that mBgLayer is gone would
    // also pass if Escape had never opened the panel.
    std::string out = korvane("first",
                              "wait 3\nkey escape\nwait 0.2\nexpect mBgLayer\nkey space\nwait 0.2\n"
                              "dump-tree\nquit\n");
    // The quotes are part of the search, so a longer name that merely contains this one does not
    // match.
    EXPECT_EQ(out.find("\"mBgLayer\""), std::string::npos) << "Space closes the pause panel";
    EXPECT_NE(out.find("\"mHomeLayer\""), std::string::npos);

    // A returning player opens on the song list.
    engine::UserDefault::setDatabasePath(dir / "again/UserDefault.sqlite");
    // Has to come before getInstance: SQLite creates a database file but not the directory it lies
    // in.
    std::filesystem::create_directories(dir / "again");
    engine::UserDefault::getInstance()->setBoolForKey("mFirstGame", false);
    engine::UserDefault::destroyInstance();
    // The first Escape is pressed on the bare song list, which must still be there. The settings
    // are then opened and seen before the second Escape, so their absence from the dump means they
    // were closed.
    out = korvane("again",
                  "wait 3\nkey escape\nwait 0.2\nexpect mSongLayer\ntap setBtn\nwait 0.5\nexpect SettingLayer\n"
                  "key escape\nwait 0.5\ndump-tree\nquit\n");
    EXPECT_EQ(out.find("\"SettingLayer\""), std::string::npos) << "Escape closes the settings";
    EXPECT_NE(out.find("\"mSongLayer\""), std::string::npos) << "and leaves the song list where it was";
}
