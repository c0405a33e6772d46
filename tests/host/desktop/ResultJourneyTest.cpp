// A player's evening through the real program, with the built-in player doing the landings: the first
// run, its result with the video bonus, Continue into the same song, its result, the next-song row into
// the next song, its result, and Home to the song list. The gold stored at the end must be what the
// result screens paid: the song's gold for the stars plus the diamonds, and 20 for the video.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

Outcome korvane(const TempDir& dir, const std::string& arguments, const std::string& script = "") {
    if (!script.empty()) dir.write("run.script", script);
    const std::string command = "cd '" + dir.path() +
                                "' && KORVANE_ADS_MODE=instant timeout -k 5 120 '" KORVANE_BINARY_DIR
                                "/korvane' --headless --fixed-step --seed 3 " +
                                arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = TempDir::read(dir / "out.txt");
    run.err = TempDir::read(dir / "err.txt");
    return run;
}

int field(const std::string& line, const std::string& name) {
    const size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 3);
}

/// What the result screen pays for one autoplayed run of the song: its gold for the stars plus one
/// per diamond. Both songs pay 5, 10 and 15 for one, two and three stars (data/song_list.csv).
int runPays(int songId) {
    TempDir dir;
    const Outcome probe = korvane(dir, "--data-dir data --autoplay --play " + std::to_string(songId));
    EXPECT_EQ(probe.code, 0) << probe.err;
    const int stars = field(probe.out, "stars");
    const int diamonds = field(probe.out, "diamonds");
    EXPECT_GE(stars, 0) << probe.out;
    EXPECT_GE(diamonds, 0) << probe.out;
    const int starGold[4] = {0, 5, 10, 15};
    return stars > 0 ? starGold[stars] + diamonds : diamonds + 1;
}

// Long enough for a whole song and the result's animations (game time: fast on the fixed step).
const std::string kWholeRun = "wait 150\n";
const std::string kResultShown = "wait 6\n";

TEST(ResultJourney, StoredGoldIsTheSumOfWhatEveryResultPaid) {
    const int first = runPays(20004);
    const int next = runPays(20008);

    TempDir dir;
    const std::string script =
        // A new player goes straight into a run of 20004 after the splash.
        "wait 3\nautoplay on\n" + kWholeRun + "expect mGameOver\n" + kResultShown +
        "tap mGameOver/overPrompt/adReceiveSp\nwait 3\n"
        // Paid once: the button is hidden now, and a tap on it does nothing.
        "tap mGameOver/overPrompt/adReceiveSp\nwait 3\n"
        "tap mGameOver/overPrompt/mContinueBtn\nwait 1\nexpect mHomeLayer\n" +
        kWholeRun + "expect mGameOver\n" + kResultShown +
        "tap mGameOver/overPrompt/mSongLayer/mNextSong/bg/Start\nwait 1\nexpect mHomeLayer\n" + kWholeRun +
        "expect mGameOver\n" + kResultShown + "tap mGameOver/overPrompt/mHomeBtn\nwait 1\nexpect mSongLayer\nquit\n";
    const Outcome run = korvane(dir, "--data-dir data --script run.script", script);
    ASSERT_EQ(run.code, 0) << run.err;

    engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
    const int stored = engine::UserDefault::getInstance()->getIntegerForKey("Gold", -1);
    const int bestStars = engine::UserDefault::getInstance()->getIntegerForKey("mSongStar20008", -1);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
    EXPECT_EQ(stored, first + 20 + first + next);
    EXPECT_EQ(bestStars, 3);
}

}  // namespace
