// --play of a song that must be downloaded first, through the real program against the local song CDN:
// the run comes after the download, a second start needs no CDN, and a failed download says why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/engine/TempDir.h"
#include "tests/support/CdnProcess.h"

namespace {

struct Outcome {
    int code = -1;
    std::string line;  // the last line of standard output
};

Outcome play(const TempDir& dir, const std::string& cdnBase) {
    std::string command = "cd '" + dir.path() + "' && KORVANE_CDN_BASE=" + cdnBase +
                          " KORVANE_TIME_SERVICE_URL=" + cdnBase +
                          "rest/api3.do?api=mtop.common.getTimestamp timeout -k 5 120 '" KORVANE_BINARY_DIR
                          "/korvane' --headless --fixed-step --autoplay --data-dir data --play 20017 > out.txt "
                          "2> err.txt";
    int status = std::system(command.c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string out = TempDir::read(dir / "out.txt");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    run.line = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    return run;
}

const std::string kCdnSongs = std::string(KORVANE_BINARY_DIR) + "/cdn/songs";

TEST(DownloadPlay, TheRunStartsAfterTheDownloadAndTheNextStartNeedsNoCdn) {
    TempDir dir;
    auto cdn = std::make_unique<korvane_test::CdnProcess>(std::vector<std::string>{"--root", kCdnSongs});
    ASSERT_NE(cdn->port(), 0);
    Outcome first = play(dir, cdn->base());
    EXPECT_EQ(first.code, 0) << TempDir::read(dir / "err.txt");
    EXPECT_EQ(first.line.rfind("{\"passed\":", 0), 0u) << first.line;
    EXPECT_NE(first.line.find("\"song\":20017"), std::string::npos) << first.line;
    EXPECT_EQ(TempDir::read(dir / "data/mp3/20017.mp3"), TempDir::read(kCdnSongs + "/20017.mp3"));

    const std::string base = cdn->base();
    cdn.reset();  // nothing answers there any more
    Outcome second = play(dir, base);
    EXPECT_EQ(second.code, 0) << TempDir::read(dir / "err.txt");
    EXPECT_EQ(second.line.rfind("{\"passed\":", 0), 0u) << second.line;
}

TEST(DownloadPlay, AFailedDownloadPrintsTheSongAndTheOutcomePairAndExitsOne) {
    TempDir dir;
    korvane_test::CdnProcess cdn({"--root", kCdnSongs, "--status", "503"});
    ASSERT_NE(cdn.port(), 0);
    Outcome run = play(dir, cdn.base());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.line, "{\"song\":20017,\"error\":[-3,22]}");
    EXPECT_EQ(TempDir::read(dir / "data/mp3/20017.mp3"), "");
}

// In real time, as a player sees it: the CDN refuses, the layer offers Retry; the CDN comes back while the
// player reads the error, and the Retry fetches the song and starts the run.
TEST(DownloadPlay, RetryAfterAFailureFetchesTheSongFromTheCdnBroughtBackAndPlays) {
    TempDir dir;
    korvane_test::CdnProcess cdn({"--root", kCdnSongs, "--status", "503"});
    ASSERT_NE(cdn.port(), 0);
    dir.write("run.script",
              "wait-for mDownLoadLayer/mRetryBtn 60\nwait 1\ntap mDownLoadLayer/mRetryBtn\nwait-for mHomeLayer 60\n"
              "quit\n");
    const std::string command = "cd '" + dir.path() + "' && KORVANE_CDN_BASE=" + cdn.base() +
                                " KORVANE_TIME_SERVICE_URL=" + cdn.base() +
                                "rest/api3.do?api=mtop.common.getTimestamp timeout -k 5 120 '" KORVANE_BINARY_DIR
                                "/korvane' --headless --data-dir data --play 20017 --script run.script > out.txt "
                                "2> err.txt";
    int status = -1;
    std::thread game([&] { status = std::system(command.c_str()); });
    // Both attempts refused (the first, then the one signed with the time service's clock): the error is up.
    httplib::Client client("127.0.0.1", cdn.port());
    bool refusedTwice = false;
    for (int i = 0; i < 1500 && !refusedTwice; ++i) {
        auto stats = client.Get("/admin/stats");
        refusedTwice = stats && stats->body.find("\"song-requests\":2") != std::string::npos;
        if (!refusedTwice) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(refusedTwice);
    EXPECT_TRUE(client.Post("/admin/reset", "", "text/plain")) << "the CDN is back";
    game.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << TempDir::read(dir / "err.txt");
    EXPECT_EQ(TempDir::read(dir / "data/mp3/20017.mp3"), TempDir::read(kCdnSongs + "/20017.mp3"));
}

}  // namespace
