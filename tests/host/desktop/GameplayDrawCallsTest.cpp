// The cost of a gameplay frame through the renderer's own figures: the real program plays each theme
// (the seeded generator picks it), long mode and a new player's first run under autoplay, headless on
// the fixed step, and prints the figures of frames across the song with the script's `stats`: draw
// calls, and the pixels blended against the frame's pixels (landings stack a pillar's layers, so a few
// frames in a hundred are the heaviest).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

namespace {

struct Frame {
    int drawCalls = -1;
    double blended = -1, framePixels = -1;
};

struct Played {
    int code = -1;
    std::vector<Frame> frames;
    std::string err;
};

double number(const std::string& line, const std::string& name) {
    size_t at = line.find(name + "=");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + name.size() + 1);
}

constexpr int kSamples = 60;

Played play(int song, int seed) {
    TempDir dir;
    std::string script = "wait 3\nautoplay on\nwait 2\n";
    // Every half second from 5 s to about 36 s of the run (each `stats` draws a frame of its own too).
    for (int i = 0; i < kSamples; ++i) script += "stats\nwait 0.5\n";
    dir.write("run.script", script + "quit\n");
    const std::string command =
        "cd '" + dir.path() + "' && timeout -k 5 120 '" KORVANE_BINARY_DIR "/korvane' --headless --fixed-step --seed " +
        std::to_string(seed) + " --data-dir data" + (song > 0 ? " --play " + std::to_string(song) : std::string()) +
        " --script run.script > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Played run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = TempDir::read(dir / "err.txt");
    const std::string out = TempDir::read(dir / "out.txt");
    for (size_t at = out.find("stats "); at != std::string::npos; at = out.find("stats ", at + 1)) {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        run.frames.push_back({static_cast<int>(number(line, "draw_calls")), number(line, "blended_fragments"),
                              number(line, "frame_pixels")});
    }
    return run;
}

TEST(GameplayDrawCallsTest, AFrameTakesAtMostADozenDrawCallsAndBlendsAtMostFourScreensOnEveryThemeAndInLongMode) {
    struct Case {
        const char* what;
        int song, seed;
    };
    // Seeds and songs of the review screenshots: themes 1, 2 and 7, and a long-mode song; and a new
    // player's first run, which the home scene starts over its song list (song 0: no --play).
    const Case cases[] = {{"theme 1", 20004, 1},
                          {"theme 2", 20010, 4},
                          {"theme 7", 20013, 5},
                          {"long mode", 20002, 1},
                          {"first run over the song list", 0, 1}};
    std::vector<std::future<Played>> runs;
    for (const Case& c : cases) runs.push_back(std::async(std::launch::async, play, c.song, c.seed));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        Played run = runs[i].get();
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_EQ(run.frames.size(), static_cast<size_t>(kSamples));
        for (size_t at = 0; at < run.frames.size(); ++at) {
            const Frame& f = run.frames[at];
            SCOPED_TRACE("sample " + std::to_string(at));
            EXPECT_GT(f.drawCalls, 0);
            EXPECT_LE(f.drawCalls, 12);
            ASSERT_GT(f.framePixels, 0);
            EXPECT_LE(f.blended, 4 * f.framePixels) << f.blended / f.framePixels << " screens";
        }
    }
}

// The song list batches too: its rows, covers, buttons, tabs and bars are frames of one picture and its
// labels share one page of pictures, so the list as it opens is a dozen draw calls at most, and so it is
// again after a round of the tabs (a returning player starts on the list). A row of a locked song costs
// two calls more (its video button overlaps the author's label): docs/performance.md.
TEST(GameplayDrawCallsTest, TheSongListTakesAtMostADozenDrawCalls) {
    TempDir dir;
    engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
    engine::UserDefault::getInstance()->setBoolForKey("mFirstGame", false);
    engine::UserDefault::getInstance()->setIntegerForKey("Gold", 150);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
    const std::string tabs = "mSongLayer/mSongsTypeNode/";
    std::string script = "wait 3\nstats\n";
    for (const char* tab : {"Shoot", "Smash", "Piano", "Like", "AllSong"})
        script += "tap " + tabs + tab + "\nwait 0.5\n";
    script += "stats\nquit\n";
    dir.write("list.script", script);
    const std::string command = "cd '" + dir.path() +
                                "' && timeout -k 5 120 '" KORVANE_BINARY_DIR
                                "/korvane' --headless --fixed-step --seed 1 --data-dir data --script list.script "
                                "> out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << TempDir::read(dir / "err.txt");
    const std::string out = TempDir::read(dir / "out.txt");
    std::vector<int> calls;
    for (size_t at = out.find("stats "); at != std::string::npos; at = out.find("stats ", at + 1))
        calls.push_back(static_cast<int>(number(out.substr(at, out.find('\n', at) - at), "draw_calls")));
    ASSERT_EQ(calls.size(), 2u) << out;
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_GT(calls[i], 0) << "sample " << i;
        EXPECT_LE(calls[i], 12) << "sample " << i;
    }
}

}  // namespace
