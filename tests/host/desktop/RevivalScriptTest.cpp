// The revival path through the real program and its --script driver, without autoplay: start the run
// and let go, so the first block not under the ball is missed. The fixed step and seed make every run
// of the same script identical, so a first run finds the frames and the buttons the later runs use.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/TempDir.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
    std::vector<std::string> dumps;  // one per dump-tree, in order
    std::string result;              // the play mode's JSON line, if one came
};

Outcome korvane(const std::string& script, const std::string& adsMode = "instant") {
    TempDir dir;
    dir.write("run.script", script);
    std::string command = "cd '" + dir.path() + "' && KORVANE_ADS_MODE=" + adsMode +
                          " timeout -k 5 120 '" KORVANE_BINARY_DIR
                          "/korvane' --headless --fixed-step --seed 7 --data-dir data --play 20004 "
                          "--script run.script > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = TempDir::read(dir / "out.txt");
    run.err = TempDir::read(dir / "err.txt");
    const std::string root = "PlayScene \"";
    for (size_t at = run.out.find(root); at != std::string::npos;) {
        size_t next = run.out.find(root, at + 1);
        run.dumps.push_back(run.out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    if (size_t at = run.out.find("{\"passed\":"); at != std::string::npos)
        run.result = run.out.substr(at, run.out.find('\n', at) - at);
    return run;
}

// Waits exactly `frames` frames (a wait shorter than one frame ends on the next), dumping the tree
// after each one when asked.
std::string frames(int count, bool dump = false) {
    std::string text;
    for (int i = 0; i < count; ++i) text += dump ? "wait 0.01\ndump-tree\n" : "wait 0.01\n";
    return text;
}

// The splash is over after 3 s; a tap starts the run and lets go at once.
const std::string kStart = "wait 3\ntap 360,300\n";

int field(const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 3);
}

std::string blockLines(const std::string& dump) {
    std::string lines;
    for (size_t at = dump.find("BlockSprite"); at != std::string::npos; at = dump.find("BlockSprite", at + 1))
        lines += dump.substr(at, dump.find('\n', at) - at) + "\n";
    return lines;
}

// "tap X,Y" at the world centre of the first node named `name` below the node named `panel`.
std::string tapOn(const std::string& dump, const std::string& panel, const std::string& name) {
    size_t from = dump.find("\"" + panel + "\"");
    size_t at = from == std::string::npos ? from : dump.find("\"" + name + "\"", from);
    if (at == std::string::npos) return "";
    float x = 0, y = 0;
    if (std::sscanf(dump.c_str() + dump.find("at=(", at), "at=(%f,%f)", &x, &y) != 2) return "";
    return "tap " + std::to_string(x) + "," + std::to_string(y) + "\n";
}

bool hasDialog(const std::string& dump) {
    return dump.find("GameReliveDialog") != std::string::npos;
}

class RevivalScript : public ::testing::Test {
protected:
    // One probe for the whole suite: the frame of the miss (the pillars stop), the frame the dialog
    // comes, and the dialog's first view.
    static void SetUpTestSuite() {
        Outcome probe = korvane(kStart + frames(600, true) + "quit\n");
        ASSERT_EQ(probe.code, 0) << probe.err;
        for (size_t i = 2; i < probe.dumps.size() && s_missFrame < 0; ++i) {
            std::string now = blockLines(probe.dumps[i]);
            if (!now.empty() && now == blockLines(probe.dumps[i - 1])) s_missFrame = static_cast<int>(i);
        }
        for (size_t i = 0; i < probe.dumps.size() && s_dialogFrame < 0; ++i) {
            if (hasDialog(probe.dumps[i])) s_dialogFrame = static_cast<int>(i);
        }
        ASSERT_GT(s_missFrame, 0) << "the run never stopped";
        ASSERT_GT(s_dialogFrame, 0) << "no revival dialog";
        // Its buttons have popped in 2.5 s after it came.
        s_ready = s_dialogFrame + 150;
        ASSERT_LT(s_ready, static_cast<int>(probe.dumps.size()));
        s_noFirst = tapOn(probe.dumps[s_ready], "topPNG", "noBtn");
        s_video = tapOn(probe.dumps[s_ready], "topPNG", "videoBtn");
    }

    static inline int s_missFrame = -1, s_dialogFrame = -1, s_ready = 0;
    static inline std::string s_noFirst, s_video;
};

TEST_F(RevivalScript, DialogComesOneSecondAfterTheMissAndDecliningTwiceEndsTheRun) {
    EXPECT_NEAR(s_dialogFrame - s_missFrame, 60, 2) << "1.0 s at 60 frames a second";
    ASSERT_FALSE(s_noFirst.empty());

    const std::string declineOnce = kStart + frames(s_ready) + s_noFirst;
    Outcome second = korvane(declineOnce + frames(150, true) + "quit\n");
    ASSERT_EQ(second.code, 0) << second.err;
    ASSERT_FALSE(second.dumps.empty());
    EXPECT_TRUE(hasDialog(second.dumps.back())) << "the last chance follows the first no";
    EXPECT_TRUE(second.result.empty()) << "the run is not over yet";
    std::string noLast = tapOn(second.dumps.back(), "topPNG1", "noBtn");
    ASSERT_FALSE(noLast.empty()) << second.dumps.back();

    Outcome declined = korvane(declineOnce + frames(150) + noLast + frames(600) + "quit\n");
    EXPECT_EQ(declined.code, 0) << declined.err;
    ASSERT_FALSE(declined.result.empty()) << "declining twice ends the run\n" << declined.err;
    const int passed = field(declined.result, "passed");
    EXPECT_GT(passed, 0) << declined.result;
    EXPECT_LT(passed, field(declined.result, "blocks")) << declined.result;
    EXPECT_EQ(field(declined.result, "song"), 20004);
}

TEST_F(RevivalScript, AcceptingCountsTheMissedBlockAndTheNextTouchResumesOnTheBeat) {
    ASSERT_FALSE(s_video.empty());
    // Watch the video (the instant ads mode reports it watched), look at the still run for 2 s, then let
    // autoplay's first press resume it and play the song out.
    Outcome accepted = korvane(kStart + frames(s_ready) + s_video + frames(120, true) + "autoplay on\n");
    EXPECT_EQ(accepted.code, 0) << accepted.err;
    ASSERT_EQ(accepted.dumps.size(), 120u);
    EXPECT_FALSE(hasDialog(accepted.dumps.back())) << "the dialog closes after the video";
    EXPECT_EQ(blockLines(accepted.dumps[60]), blockLines(accepted.dumps.back()))
        << "the clock waits for the next touch";
    EXPECT_NE(accepted.dumps[60].find("\"mResumePrompt\""), std::string::npos) << "and says so";
    ASSERT_FALSE(accepted.result.empty()) << accepted.err;
    // Every block passed, the missed one included, and every landing after the resume on its beat
    // (a late or early one would cost the third star).
    EXPECT_EQ(field(accepted.result, "passed"), field(accepted.result, "blocks")) << accepted.result;
    EXPECT_EQ(field(accepted.result, "stars"), 3) << accepted.result;
}

// After the pause panel's Continue the run stands still and says so, until the touch that resumes it.
TEST_F(RevivalScript, AfterContinueTheStillRunSaysTouchToContinueUntilTheTouch) {
    const std::string paused = "wait 3\nautoplay on\nwait 4\nautoplay off\ntap mHomeLayer/mBackBtn\nwait 0.5\n";
    Outcome probe = korvane(paused + "dump-tree\nquit\n");
    ASSERT_EQ(probe.code, 0) << probe.err;
    ASSERT_EQ(probe.dumps.size(), 1u);
    EXPECT_EQ(probe.dumps[0].find("\"mResumePrompt\""), std::string::npos) << "the panel says it all";
    const std::string cont = tapOn(probe.dumps[0], "mBgLayer", "fuhuo/fuhuo_btn.png");  // the upper one
    ASSERT_FALSE(cont.empty()) << probe.dumps[0];

    Outcome run =
        korvane(paused + cont + "wait 1\ndump-tree\nwait 1\ndump-tree\ntap 360,300\nwait 0.5\ndump-tree\nquit\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0].find("\"mBgLayer\""), std::string::npos) << "Continue took the panel away";
    EXPECT_NE(run.dumps[0].find("text=\"Touch to continue\""), std::string::npos) << run.dumps[0];
    EXPECT_NE(run.dumps[0].find("\"mResumeRing\""), std::string::npos);
    EXPECT_EQ(blockLines(run.dumps[0]), blockLines(run.dumps[1])) << "the run stands still meanwhile";
    EXPECT_EQ(run.dumps[2].find("\"mResumePrompt\""), std::string::npos) << "the touch takes it away";
    EXPECT_NE(blockLines(run.dumps[1]), blockLines(run.dumps[2])) << "and the run goes on";
}

// The demo ads mode puts the placeholder scene over the run's for its five seconds.
TEST_F(RevivalScript, WatchingTheDemoPlaceholderToItsEndRevivesAndTheRunPlaysToItsLastBlock) {
    ASSERT_FALSE(s_video.empty());
    Outcome watched = korvane(kStart + frames(s_ready) + s_video + frames(420) + "autoplay on\n", "demo");
    EXPECT_EQ(watched.code, 0) << watched.err;
    ASSERT_FALSE(watched.result.empty()) << watched.err;
    EXPECT_EQ(field(watched.result, "passed"), field(watched.result, "blocks")) << watched.result;
    EXPECT_EQ(field(watched.result, "stars"), 3) << watched.result;
    EXPECT_NE(watched.err.find("showing the demo rewarded video"), std::string::npos) << watched.err;
}

TEST_F(RevivalScript, ClosingTheDemoPlaceholderEarlyGoesOnToTheLastChance) {
    ASSERT_FALSE(s_video.empty());
    // Closing the placeholder early gets no reward; the count-down then goes on
    // from where it stopped and gives way to the last-chance view.
    Outcome closed =
        korvane(kStart + frames(s_ready) + s_video + frames(60) + "tap mDemoAd/mClose\n" + frames(420, true) + "quit\n",
                "demo");
    ASSERT_EQ(closed.code, 0) << closed.err;
    ASSERT_FALSE(closed.dumps.empty());
    EXPECT_EQ(closed.dumps.front().find("DemoAdScene"), std::string::npos) << "the placeholder closed";
    EXPECT_TRUE(hasDialog(closed.dumps.back()));
    EXPECT_NE(closed.dumps.back().find("topPNG1"), std::string::npos) << "the last-chance view";
    EXPECT_TRUE(closed.result.empty()) << "the run waits for the player's choice";
}

}  // namespace
