// Runs the built korvane program as a user would, headless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "host/desktop/CommandLine.h"
#include "tests/engine/TempDir.h"

using host::CommandLine;

namespace {

// The code stays -1 when no exit code could be had, which differs from every code the tests
// expect.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs in the test's own folder, so relative names in args, such as data or a script, are found
// there. The shell splits args, so a name with spaces would need its own quotes. Both output files
// are overwritten by each run, while the data folder stays, so a later run in the same test finds
// what an earlier one saved.
Outcome korvane(const TempDir& dir, const std::string& args) {
    // A run that should have stopped at once but hangs is ended (exit 124) rather than holding up the suite.
    std::string command =
        "cd '" + dir.path() + "' && timeout -k 5 60 '" KORVANE_BINARY_DIR "/korvane' " + args + " > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    Outcome o;
    // std::system gives a wait status, not an exit code; it has to be taken apart with these
    // macros before it can be compared with 0, 1 or 2.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = TempDir::read(dir / "out.txt");
    o.err = TempDir::read(dir / "err.txt");
    return o;
}

// Looks only at the length and the first four bytes: enough to tell that a picture was written,
// but not what it shows.
bool isPng(const std::string& bytes) {
    return bytes.size() > 24 && bytes.compare(0, 4, "\x89PNG") == 0;
}

// Ends in a space because callers append the next flag directly.
const std::string kRun = "--headless --fixed-step --data-dir data ";

}  // namespace

TEST(KorvaneProgram, HelpDocumentsEveryFlag) {
    TempDir dir;
    Outcome o = korvane(dir, "--help");
    EXPECT_EQ(o.code, 0);
    for (const CommandLine::Flag& f : CommandLine::flags()) {
        // Searched for with two spaces before and one after, so a flag is not taken as present
        // because its name begins a longer one.
        std::string shown = f.name + (f.argument.empty() ? "" : " " + f.argument);
        EXPECT_NE(o.out.find("  " + shown + " "), std::string::npos) << shown << " missing from:\n" << o.out;
        EXPECT_FALSE(f.help.empty()) << f.name;
    }
}

TEST(KorvaneProgram, BadUsageExitsWithTwoAndSaysWhy) {
    TempDir dir;
    Outcome o = korvane(dir, "--headless --no-such-flag");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("--no-such-flag"), std::string::npos) << o.err;
    // Exit code 2 covers three kinds of start that cannot go ahead: an unknown flag, a named
    // configuration that is missing, and a script that does not parse.
    o = korvane(dir, kRun + "--config missing.conf");
    EXPECT_EQ(o.code, 2) << "an explicitly named configuration must exist";
    EXPECT_NE(o.err.find("missing.conf"), std::string::npos) << o.err;
    dir.write("bad.script", "wait 1\nfly away\n");
    o = korvane(dir, kRun + "--script bad.script");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("bad.script: line 2: unknown command \"fly\""), std::string::npos) << o.err;
}

// A script or a configuration that is no file (a folder, a device, a pipe, far too big) stops the start
// with a message naming it, instead of reading as empty, filling the memory or never starting.
TEST(KorvaneProgram, AScriptOrConfigurationThatIsNoFileStopsTheStart) {
    TempDir dir;
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    dir.write("huge.script", std::string(5 * 1024 * 1024, '#'));
    for (const char* flag : {"--script", "--config"}) {
        // Ten runs in all. Opening the pipe would wait for a writer that never comes and the two
        // devices never end, so a missing check shows as exit code 124 instead of 2. The huge file
        // is all '#', which as a configuration would pass for a comment, so only its size can be
        // the reason to refuse it.
        for (const char* file : {"folder", "pipe", "/dev/zero", "/dev/urandom", "huge.script"}) {
            SCOPED_TRACE(std::string(flag) + " " + file);
            Outcome o = korvane(dir, "--headless --fixed-step --data-dir data " + std::string(flag) + " " + file);
            EXPECT_EQ(o.code, 2) << o.err;
            EXPECT_NE(o.err.find(std::string("\"") + file + "\""), std::string::npos) << o.err;
        }
    }
}

TEST(KorvaneProgram, WithoutADisplayOrHeadlessItStopsAndSaysSo) {
    TempDir dir;
    // No display server to reach, and the test environment's offscreen driver, which SDL would fall back on.
    for (const char* driver : {"offscreen", "dummy", ""}) {
        // A game that runs on unseen is stopped after a while (exit 124) instead of running for ever.
        std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=" + driver +
                              " timeout -k 2 10 '" KORVANE_BINARY_DIR
                              "/korvane' --fixed-step --data-dir data > out.txt 2> err.txt";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << driver;
        EXPECT_EQ(WEXITSTATUS(status), 2) << driver;
        std::string err = TempDir::read(dir / "err.txt");
        EXPECT_NE(err.find("no display"), std::string::npos) << driver << ": " << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << driver << ": " << err;
    }
}

TEST(KorvaneProgram, ScriptTapsAndTakesAScreenshotHeadless) {
    TempDir dir;
    // quit ends the run, so the screenshot and the tree have to come before it. The name given to
    // screenshot becomes shots/first.png, in a folder that the test does not create itself.
    dir.write("run.script", "wait 0.5\ntap 360,640\ndrag 100,100 600,100 0.2\nscreenshot first\ndump-tree\nquit\n");
    Outcome o = korvane(dir, kRun + "--seed 7 --screenshot-dir shots --script run.script");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(isPng(TempDir::read(dir / "shots/first.png"))) << o.err;
    EXPECT_NE(o.out.find("Scene"), std::string::npos) << "dump-tree prints the running scene:\n" << o.out;
}

TEST(KorvaneProgram, FailedExpectExitsNonZeroNamingThePath) {
    TempDir dir;
    dir.write("check.script", "wait 0.1\nexpect mHomeLayer/mNoSuchNode\nquit\n");
    Outcome o = korvane(dir, kRun + "--script check.script");
    // A check that fails while the game runs gives 1, unlike the 2 of a start that was refused.
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("check.script:2: expect: no node \"mHomeLayer/mNoSuchNode\""), std::string::npos) << o.err;
}

TEST(KorvaneProgram, ScreenshotFlagSavesTheFirstFrameAndQuits) {
    TempDir dir;
    // No script says quit here, so a program that saved the picture but ran on would be stopped by
    // the time limit and fail the exit code.
    Outcome o = korvane(dir, kRun + "--screenshot start.png");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(isPng(TempDir::read(dir / "start.png")));
}

TEST(KorvaneProgram, BrokenConfigurationLinesAreReportedAndTheRunGoesOn) {
    TempDir dir;
    dir.write("korvane.conf", "ads_mode = sideways\ncdn_key = way-too-long-secret\nrubbish\n");
    dir.write("quit.script", "quit\n");
    Outcome o = korvane(dir, kRun + "--config korvane.conf --script quit.script");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("ads_mode"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("korvane.conf:3"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("way-too-long-secret"), std::string::npos) << "the signing key is never logged";
}

// A new player's first launch goes from the splash straight into a run of song 20004 in the home scene,
// with the song list built beneath it.
TEST(KorvaneProgram, DefaultRunIsTheSplashThenTheFirstRunInTheHomeScene) {
    // The new folder holds no saved data, which is what makes this a first launch.
    TempDir dir;
    dir.write("first.script", "wait 3\nexpect mHomeLayer\nexpect mSongLayer\nquit\n");
    Outcome o = korvane(dir, kRun + "--script first.script");
    EXPECT_EQ(o.code, 0) << o.err;
}

TEST(KorvaneProgram, PlayPrintsOneResultLineAndRejectsUnknownSongs) {
    TempDir dir;
    Outcome o = korvane(dir, kRun + "--play 20008 --autoplay");
    EXPECT_EQ(o.code, 0) << o.err;
    // Compares the whole of standard output, so a log line printed there would fail the test. With
    // autoplay the numbers agree with each other: 150 blocks, all passed, all perfect, in a streak
    // of 150.
    EXPECT_EQ(o.out,
              "{\"passed\":150,\"blocks\":150,\"stars\":3,\"diamonds\":5,\"perfect\":150,\"good\":0,\"miss\":0,"
              "\"streak\":150,\"song\":20008}\n");
    o = korvane(dir, kRun + "--play 99999");
    EXPECT_EQ(o.code, 2);
    // A refused song leaves standard output empty, so whoever reads results from it gets no
    // partial line.
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("--play 99999: no such song in the catalogue"), std::string::npos) << o.err;
}

// A player's run through --play and a script (autoplay, then let go until a miss ends it) is stored as the
// song's best run; --replay plays it back and prints the very same line. A stored run whose bytes were
// damaged is refused with a log line, and --replay says there is none to play.
TEST(KorvaneProgram, ReplayPrintsTheLineOfTheStoredBestRun) {
    TempDir dir;
    // Both "no" buttons of the revival dialog stand at 85,352.
    dir.write("player.script",
              "wait 3\nautoplay on\nwait 12\nautoplay off\nwait 8\ntap 85,352\nwait 2.5\ntap 85,352\nwait 3\nquit\n");
    Outcome played = korvane(dir, kRun + "--seed 4 --play 20008 --script player.script");
    ASSERT_EQ(played.code, 0) << played.err;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the result line.
    ASSERT_EQ(played.out.rfind("{\"passed\":", 0), 0u) << played.out;
    EXPECT_NE(played.out.find("\"miss\":1,"), std::string::npos) << played.out;
    // The seed differs from the 4 of the played run on purpose: the line can only match if the
    // result comes from the stored run and not from this flag.
    Outcome replayed = korvane(dir, kRun + "--seed 9 --replay 20008");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);

    std::string bytes = TempDir::read(dir / "data/replays/20008.krun");
    // Makes sure there is a middle to damage, well away from both ends; an empty file would make
    // the index below invalid.
    ASSERT_GT(bytes.size(), 40u);
    // Flipping one bit always changes the byte and keeps the length, so the damage has to be found
    // by the checksum and not by a wrong size.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    dir.write("data/replays/20008.krun", bytes);
    Outcome refused = korvane(dir, kRun + "--replay 20008");
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "{\"error\":\"no stored best run of song 20008\",\"song\":20008}\n");
    EXPECT_NE(refused.err.find("the best run of song 20008 is refused (checksum mismatch)"), std::string::npos)
        << refused.err;
    // bytes holds the damaged content by now, so this shows that the refusal neither deletes nor
    // rewrites the file.
    EXPECT_EQ(TempDir::read(dir / "data/replays/20008.krun"), bytes) << "the refused file is left as it was";
}

TEST(CommandLine, ArgumentsAreCheckedPerFlag) {
    // An empty says is found in any text, so rows with one check the result alone.
    struct Case {
        std::vector<const char*> args;
        CommandLine::Result result;
        const char* says;
    };
    // The first row mixes both ways of giving a value, "--seed 42" and "--play=20004". Help and
    // version do not cut the check short: an unknown argument after them is still an error.
    // 4294967296 is one more than 32 unsigned bits can hold, so it has to be refused and not wrap
    // round to 0.
    const Case cases[] = {
        {{"--headless", "--fixed-step", "--seed", "42", "--data-dir=d", "--play=20004", "--autoplay"},
         CommandLine::Result::Run,
         ""},
        {{"--headless", "--help"}, CommandLine::Result::Help, ""},
        {{"--help", "--bogus"}, CommandLine::Result::Error, "unknown argument \"--bogus\""},
        {{"-h", "x"}, CommandLine::Result::Error, "unknown argument \"x\""},
        {{"--version", "x"}, CommandLine::Result::Error, "unknown argument \"x\""},
        {{"--version=2"}, CommandLine::Result::Error, "--version takes no value"},
        {{"--calibrate", "--headless", "--fixed-step"}, CommandLine::Result::Error, "--calibrate needs someone"},
        {{"--calibrate", "--fixed-step"}, CommandLine::Result::Error, "not with --fixed-step"},
        {{"--seed"}, CommandLine::Result::Error, "--seed needs N"},
        {{"--seed", "-1"}, CommandLine::Result::Error, "bad N for --seed"},
        {{"--seed", "4294967296"}, CommandLine::Result::Error, "bad N for --seed"},
        {{"--seed", "12abc"}, CommandLine::Result::Error, "bad N for --seed"},
        {{"--headless=yes"}, CommandLine::Result::Error, "--headless takes no value"},
        {{"--script", ""}, CommandLine::Result::Error, "bad FILE for --script"},
        {{"play"}, CommandLine::Result::Error, "unknown argument \"play\""},
        {{"--play", "0"}, CommandLine::Result::Error, "bad SONG_ID for --play"},
        {{"--play", "-20004"}, CommandLine::Result::Error, "bad SONG_ID for --play"},
        {{"--play", "20004x"}, CommandLine::Result::Error, "bad SONG_ID for --play"},
        {{"--play", "99999999999"}, CommandLine::Result::Error, "bad SONG_ID for --play"},
    };
    for (const Case& c : cases) {
        // The program's name takes the first place, as in main. Unlike main's array this one has
        // no null pointer at its end, so parse() has to go by the count.
        std::vector<const char*> argv = {"korvane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        host::HostOptions options;
        std::string error;
        EXPECT_EQ(CommandLine::parse(static_cast<int>(argv.size()), argv.data(), options, error), c.result) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // These values belong to the single row that expects Run; another such row would need
        // expectations of its own.
        if (c.result == CommandLine::Result::Run) {
            EXPECT_TRUE(options.headless && options.fixedStep && options.haveSeed);
            EXPECT_EQ(options.seed, 42u);
            EXPECT_EQ(options.dataDir, "d");
            EXPECT_EQ(options.playSong, 20004);
            EXPECT_TRUE(options.autoplay);
        }
    }
}
