// The cost of a gameplay frame through the renderer's own figures: the real program plays each theme
// (the seeded generator picks it) and long mode under autoplay, headless on the fixed step, and prints
// the figures of a few frames mid-song with the script's `stats`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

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

Played play(int song, int seed) {
    TempDir dir;
    dir.write("run.script",
              "wait 3\nautoplay on\nwait 18\nstats\nwait 4.3\nstats\nwait 3.1\nstats\nwait 5.7\nstats\nquit\n");
    const std::string command =
        "cd '" + dir.path() + "' && timeout -k 5 120 '" KORVANE_BINARY_DIR "/korvane' --headless --fixed-step --seed " +
        std::to_string(seed) + " --data-dir data --play " + std::to_string(song) +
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

TEST(GameplayDrawCallsTest, AFrameMidSongTakesAtMostADozenDrawCallsOnEveryThemeAndInLongMode) {
    struct Case {
        const char* what;
        int song, seed;
    };
    // Seeds and songs of the review screenshots: themes 1, 2 and 7, and a long-mode song.
    const Case cases[] = {{"theme 1", 20004, 1}, {"theme 2", 20010, 4}, {"theme 7", 20013, 5}, {"long mode", 20002, 1}};
    std::vector<std::future<Played>> runs;
    for (const Case& c : cases) runs.push_back(std::async(std::launch::async, play, c.song, c.seed));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        Played run = runs[i].get();
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_EQ(run.frames.size(), 4u);
        for (const Frame& f : run.frames) {
            EXPECT_GT(f.drawCalls, 0);
            EXPECT_LE(f.drawCalls, 12);
        }
    }
}

}  // namespace
