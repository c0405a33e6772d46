/*
 * Runs real downloads over loopback HTTP and checks what the downloader reports and what it leaves
 * on disk. Each test hooks a Record to a Downloader through listen, creates a task, then pumps
 * frames, because reports come in through the main-thread queue and nothing arrives while the test
 * merely waits. The fixture gives each test its own server and scratch folder, and folder() shows
 * whether a target or temporary file was left behind. Short pumps after the end of a task give a
 * duplicate or late report the chance to show up. Tables of cases run one fresh downloader per
 * row, so no row inherits the hints or callbacks of another.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Pump.h"
#include "TestServer.h"
#include "engine/audio/Mp3Probe.h"
#include "engine/base/GlobalState.h"
#include "engine/network/CurlWorker.h"
#include "engine/network/Downloader.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"

using namespace engine;
using namespace engine::network;
using korvane_test::pumpFor;
using korvane_test::pumpUntil;
using korvane_test::RawServer;
using korvane_test::TestServer;

namespace {

// Everything a downloader reported, and whether each report arrived on the main thread.
struct Record {
    // Parallel lists: entry i of both comes from the same progress report. The first holds the
    // running total, not the size of the latest piece.
    std::vector<int64_t> received, expected;
    // Counters rather than flags, so that a task reporting twice, or both failing and succeeding,
    // is caught.
    int successes = 0, errors = 0;
    int errorCode = 0, internalCode = 0;
    std::string errorStr, identifier;
    bool allOnMainThread = true;
    bool finished() const { return successes + errors > 0; }
};

// Takes the calling thread as the main thread, so call it from the thread that pumps. The
// callbacks keep a reference to the record, which must still exist whenever a report can arrive.
void listen(Downloader& downloader, Record& record) {
    std::thread::id main = std::this_thread::get_id();
    // The &= makes a wrong thread stick: one stray report turns the flag false and later good ones
    // cannot restore it.
    auto check = [&record, main] { record.allOnMainThread &= std::this_thread::get_id() == main; };
    downloader.onTaskProgress = [&record, check](const DownloadTask&, int64_t, int64_t total, int64_t expected) {
        check();
        record.received.push_back(total);
        record.expected.push_back(expected);
    };
    downloader.onFileTaskSuccess = [&record, check](const DownloadTask& task) {
        check();
        ++record.successes;
        record.identifier = task.identifier;
    };
    downloader.onTaskError = [&record, check](const DownloadTask&, int code, int internal, const std::string& text) {
        check();
        ++record.errors;
        record.errorCode = code;
        record.internalCode = internal;
        record.errorStr = text;
    };
}

// Opens in binary so that the bytes compare exactly. A file that cannot be opened reads as an
// empty string, which then fails the comparison with the expected content.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DownloaderTest : public ::testing::Test {
protected:
    // Runs after the test body, whose local downloaders are gone by then, but before the members
    // below are destroyed, so the server and the folder still exist during the shutdown.
    void TearDown() override { GlobalState::shutdown(); }
    /// Names in the download folder: a failed transfer must leave neither the target nor a temporary file.
    std::vector<std::string> folder() const { return FileUtils::getInstance()->listFiles(dir); }

    // The order of these members matters: dir is built from scratch and target from dir.
    // Destruction runs backwards, so the server is the last to go.
    TestServer server;
    TempDir scratch{"korvane-download"};
    const std::string dir = scratch.path() + "/";
    const std::string target = dir + "1234.mp3";
};

TEST_F(DownloaderTest, StoresTheFileWithProgressEndingAtItsSize) {
    Downloader downloader;
    Record record;
    listen(downloader, record);
    auto task = downloader.createDownloadFileTask(server.url("/file"), target, "song");
    EXPECT_EQ(task->storagePath, target);
    ASSERT_TRUE(pumpUntil([&] { return record.finished(); }));
    // The task has already finished; the extra frames would let a second success or a late error
    // through before the counts are checked.
    pumpFor(0.1);

    EXPECT_EQ(record.successes, 1);
    EXPECT_EQ(record.errors, 0);
    EXPECT_EQ(record.identifier, "song");
    EXPECT_TRUE(record.allOnMainThread);
    ASSERT_FALSE(record.received.empty());
    // Strictly greater: a repeated total fails as well as a falling one.
    for (size_t i = 1; i < record.received.size(); ++i) EXPECT_GT(record.received[i], record.received[i - 1]);
    EXPECT_EQ(record.received.back(), static_cast<int64_t>(TestServer::kFileSize));
    EXPECT_EQ(record.expected.back(), static_cast<int64_t>(TestServer::kFileSize));
    EXPECT_EQ(readFile(target), TestServer::fileBytes());
    // The exact listing proves that the temporary file is gone as well as that the target is
    // there.
    EXPECT_EQ(folder(), std::vector<std::string>{"1234.mp3"});
}

TEST_F(DownloaderTest, FailedTransfersReportAndLeaveNoFile) {
    struct Case {
        std::string path;
        // A list, because a cut connection may show up as a body that ended early (18) or as a
        // failed read (56). For /drop the server announces 204923 bytes and stops after 102461.
        std::vector<int> internal;  // acceptable libcurl codes
        std::string inMessage;
    } cases[] = {
        {"/status/404", {22}, "404"}, {"/status/500", {22}, "500"},
        {"/drop", {18, 56}, ""},                                                  // connection cut half-way
        {"/short", {18, 56}, ""},                                                 // Content-Length never reached
        {"closed-port", {7}, ""},     {"http://song.invalid/1234.mp3", {6}, ""},  // a name that never resolves
    };
    for (const Case& c : cases) {
        Downloader downloader;
        Record record;
        listen(downloader, record);
        // Turns a path into a URL in three ways: the closed-port marker gets a port that was just
        // bound and released, a full http address is used as it stands, and the rest is put on the
        // test server.
        std::string url = c.path == "closed-port"
                              ? "http://127.0.0.1:" + std::to_string(korvane_test::closedPort()) + "/1234.mp3"
                          : c.path.rfind("http", 0) == 0 ? c.path
                                                         : server.url(c.path);
        downloader.createDownloadFileTask(url, target);
        ASSERT_TRUE(pumpUntil([&] { return record.finished(); })) << c.path;
        pumpFor(0.1);
        EXPECT_EQ(record.errors, 1) << c.path;
        EXPECT_EQ(record.successes, 0) << c.path;
        EXPECT_TRUE(record.allOnMainThread) << c.path;
        EXPECT_EQ(record.errorCode, Downloader::ERROR_IMPL_INTERNAL) << c.path;
        // The outer code only says that the transfer layer failed; the internal code tells which
        // way, and any code in the row's list will do.
        EXPECT_NE(std::find(c.internal.begin(), c.internal.end(), record.internalCode), c.internal.end())
            << c.path << " gave " << record.internalCode << ": " << record.errorStr;
        EXPECT_NE(record.errorStr.find(c.inMessage), std::string::npos) << c.path << ": " << record.errorStr;
        // Checked in every round, since all rows share one target and a file left by one would
        // spoil the next.
        EXPECT_TRUE(folder().empty()) << c.path;
    }
}

TEST_F(DownloaderTest, AFailedDownloadKeepsTheEarlierFile) {
    // The temporary stream closes at the end of the statement, so the old bytes are on disk before
    // the download starts.
    std::ofstream(target) << "earlier song";
    Downloader downloader;
    Record record;
    listen(downloader, record);
    downloader.createDownloadFileTask(server.url("/drop"), target);
    ASSERT_TRUE(pumpUntil([&] { return record.finished(); }));
    EXPECT_EQ(record.errors, 1);
    // Half of the new body had arrived when the connection dropped. Writing it straight into the
    // target would have destroyed the old content, so the target may only be replaced once a
    // transfer is complete.
    EXPECT_EQ(readFile(target), "earlier song");
    EXPECT_EQ(folder(), std::vector<std::string>{"1234.mp3"});
}

TEST_F(DownloaderTest, BadArgumentsAndUnwritableFoldersAreFileErrors) {
    struct Case {
        std::string url, path;
        int code;
    } cases[] = {
        {"", target, Downloader::ERROR_INVALID_PARAMS},
        {server.url("/file"), "", Downloader::ERROR_INVALID_PARAMS},
        {server.url("/file"), dir + "no-such-folder/1234.mp3", Downloader::ERROR_FILE_OP_FAILED},
    };
    // The last row has a good URL but a parent folder that does not exist: the downloader must
    // report a file error instead of creating the folder.
    for (const Case& c : cases) {
        Downloader downloader;
        Record record;
        listen(downloader, record);
        downloader.createDownloadFileTask(c.url, c.path);
        ASSERT_TRUE(pumpUntil([&] { return record.finished(); })) << c.path;
        EXPECT_EQ(record.errors, 1);
        EXPECT_EQ(record.errorCode, c.code) << c.url << " " << c.path;
        EXPECT_TRUE(record.allOnMainThread);
    }
    EXPECT_TRUE(folder().empty());
}

// A server that stalls, one that crawls below the default low-speed limit, and one that crawls just fast
// enough for the low-speed check but past the overall time-out: each is stopped with 28.
TEST_F(DownloaderTest, StalledCrawlingAndEndlessTransfersTimeOut) {
    DownloaderHints stall, crawl, endless;
    // The /sleep reply takes about three seconds to come, so one second below 1 byte per second
    // ends the transfer well before any body arrives.
    stall.lowSpeedLimitBytes = 1;
    stall.lowSpeedTimeSeconds = 1;
    crawl.lowSpeedTimeSeconds = 1;  // the default limit, judged over one second instead of thirty
    // /trickle sends 100 bytes every 250 ms, about 400 bytes per second, which clears a limit of
    // 1. The whole file would take over eight minutes, so only the two-second total can end it.
    endless.lowSpeedLimitBytes = 1;
    endless.totalTimeoutSeconds = 2;
    struct Case {
        const char* name;
        const char* path;
        DownloaderHints hints;
    } cases[] = {{"stalled", "/sleep", stall}, {"crawling", "/trickle", crawl}, {"endless", "/trickle", endless}};
    for (const Case& c : cases) {
        Downloader downloader(c.hints);
        Record record;
        listen(downloader, record);
        downloader.createDownloadFileTask(server.url(c.path), target);
        // EXPECT rather than ASSERT, so that a transfer that failed to time out is still cancelled
        // below and the remaining rows still run.
        EXPECT_TRUE(pumpUntil([&] { return record.finished(); }, 8.0)) << c.name << " is still running";
        EXPECT_EQ(record.errorCode, Downloader::ERROR_IMPL_INTERNAL) << c.name;
        EXPECT_EQ(record.internalCode, 28) << c.name << ": " << record.errorStr;
        downloader.cancelAll();
        pumpFor(0.05);
        EXPECT_TRUE(folder().empty()) << c.name;
    }
}

// Runs once with cancelAll and once with the destructor, which must give the same silence and the
// same empty folder.
TEST_F(DownloaderTest, CancellingOrDestroyingMidTransferReportsNothingMoreAndCleansUp) {
    for (bool destroy : {false, true}) {
        auto downloader = std::make_unique<Downloader>();
        Record record;
        listen(*downloader, record);
        downloader->createDownloadFileTask(server.url("/stream"), target);
        // Waiting for the first progress report makes sure the transfer is really under way.
        // /stream sends 13 pieces with 40 ms before each, so over half a second of work lies
        // behind a full body.
        ASSERT_TRUE(pumpUntil([&] { return !record.received.empty(); }));
        if (destroy) {
            downloader.reset();
        } else {
            downloader->cancelAll();
        }
        // No frame runs between the cancel and this snapshot, so a report that was already queued
        // would raise the count during the pump and fail the test.
        size_t progressSeen = record.received.size();
        pumpFor(0.5);
        EXPECT_EQ(record.received.size(), progressSeen) << "destroy " << destroy;
        EXPECT_FALSE(record.finished()) << "destroy " << destroy;
        // Does nothing in the destroy round, where the pointer is already null. In the cancel
        // round it removes the downloader before the folder is inspected.
        downloader.reset();
        EXPECT_TRUE(folder().empty()) << "destroy " << destroy;
    }
}

TEST_F(DownloaderTest, DetachedCallbacksStayQuietWhileTheFileStillLands) {
    Downloader downloader;
    Record record;
    listen(downloader, record);
    downloader.createDownloadFileTask(server.url("/file"), target);
    // Detached before any frame has been pumped, so no queued report can reach the record first.
    downloader.detachCallbacks();
    // The record will never finish here, so the appearance of the target is the only sign of
    // completion to wait for.
    ASSERT_TRUE(pumpUntil([&] { return FileUtils::getInstance()->isFileExist(target); }));
    pumpFor(0.1);
    EXPECT_TRUE(record.received.empty());
    EXPECT_FALSE(record.finished());
    EXPECT_EQ(readFile(target), TestServer::fileBytes());
}

TEST_F(DownloaderTest, ACallbackMayDestroyItsDownloader) {
    // The song service makes a new downloader per attempt and lets go of the old one from its callback.
    auto* downloader = new Downloader();
    int errors = 0;
    // The callback belongs to the object it deletes, so the downloader must not touch its own
    // state once the callback returns.
    downloader->onTaskError = [&](const DownloadTask&, int, int, const std::string&) {
        ++errors;
        delete downloader;
        downloader = nullptr;
    };
    // Both tasks are bound to fail. Whichever reports first deletes the downloader, and the other
    // must then stay silent.
    downloader->createDownloadFileTask(server.url("/status/404"), target);
    downloader->createDownloadFileTask(server.url("/status/500"), dir + "other.mp3");
    ASSERT_TRUE(pumpUntil([&] { return errors > 0; }));
    pumpFor(0.3);
    EXPECT_EQ(errors, 1) << "the second task died with its downloader";
    EXPECT_EQ(downloader, nullptr);
    EXPECT_TRUE(folder().empty());
}

TEST_F(DownloaderTest, AWrongBodyNeverLandsAsTheFile) {
    // Sent in full by both raw servers: one announces no length at all, the other announces 100
    // bytes and sends 300, which must fail rather than land as a file of the first 100.
    std::string body(300, 'x');
    RawServer unframed("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
    RawServer tooLong("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + body);
    DownloaderHints small;
    // 102400 bytes, about half of the 204923 the server sends. /file announces its size, while
    // /chunked does not, so there the cap has to be applied to the bytes as they come: six pieces
    // of 16 KiB make 98304, the seventh crosses it.
    small.maxBytes = 100 * 1024;
    // Folds the probe into two verdicts. The HTML page arrives intact with status 200, so only
    // this check can refuse it, and the internal code stays 0 because the transfer itself did not
    // fail.
    auto mp3 = [](const std::string& path, std::string& reason) {
        return Mp3Probe::isWholeMp3File(path, reason) ? ContentVerdict::Accepted : ContentVerdict::Refused;
    };
    struct Case {
        std::string name, url;
        DownloaderHints hints;
        DownloadContentCheck check;
        int code, internal;
    } cases[] = {
        {"ended by closing", unframed.url("/1234.mp3"), {}, nullptr, Downloader::ERROR_IMPL_INTERNAL, 8},
        {"longer than announced", tooLong.url("/1234.mp3"), {}, nullptr, Downloader::ERROR_IMPL_INTERNAL, 18},
        {"over the cap, announced", server.url("/file"), small, nullptr, Downloader::ERROR_IMPL_INTERNAL, 63},
        {"over the cap, chunked", server.url("/chunked"), small, nullptr, Downloader::ERROR_IMPL_INTERNAL, 63},
        {"redirect off http",
         server.url("/redirect-to/ftp://127.0.0.1/1234.mp3"),
         {},
         nullptr,
         Downloader::ERROR_IMPL_INTERNAL,
         1},
        {"a 200 page", server.url("/page"), {}, mp3, Downloader::ERROR_CONTENT_REJECTED, 0},
    };
    for (const Case& c : cases) {
        Downloader downloader(c.hints);
        Record record;
        listen(downloader, record);
        downloader.createDownloadFileTask(c.url, target, "", c.check);
        ASSERT_TRUE(pumpUntil([&] { return record.finished(); })) << c.name;
        pumpFor(0.05);
        EXPECT_EQ(record.successes, 0) << c.name;
        EXPECT_EQ(record.errorCode, c.code) << c.name << ": " << record.errorStr;
        EXPECT_EQ(record.internalCode, c.internal) << c.name << ": " << record.errorStr;
        EXPECT_TRUE(folder().empty()) << c.name;
    }
}

TEST_F(DownloaderTest, ChunkedBodiesAndAcceptedContentLand) {
    Downloader downloader;
    Record record;
    listen(downloader, record);
    int checked = 0;
    // The check compares the file at the path it is handed, not at the target. That it finds every
    // byte there shows it runs after the whole body has been written, and the counter shows it
    // runs once.
    downloader.createDownloadFileTask(
        server.url("/chunked"), target, "", [&checked](const std::string& path, std::string&) {
            ++checked;
            return readFile(path) == TestServer::fileBytes() ? ContentVerdict::Accepted : ContentVerdict::Refused;
        });
    ASSERT_TRUE(pumpUntil([&] { return record.finished(); }));
    EXPECT_EQ(record.successes, 1) << record.errorStr;
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(readFile(target), TestServer::fileBytes());
}

// Some CDNs end a body by closing the connection, which a cut looks like too: such a file lands only when its
// own bytes prove it whole (a song's Info header: its frame count).
TEST_F(DownloaderTest, ACloseDelimitedBodyLandsOnlyWhenTheFileProvesItselfWhole) {
    const std::string song = readFile(std::string(KORVANE_BINARY_DIR) + "/cdn/songs/20017.mp3");
    // Stops here if the song is missing, since it would read as empty and substr(522) below would
    // throw.
    ASSERT_GT(song.size(), 1000000u) << "the asset build makes the CDN's songs";
    // Keeps the probe's three outcomes apart. Accepted means nothing speaks against the bytes,
    // which is enough for a framed reply but not for one ended by closing; that needs ProvenWhole.
    auto proof = [](const std::string& path, std::string& reason) {
        switch (Mp3Probe::checkFile(path, reason)) {
            case Mp3Probe::Verdict::ProvenWhole:
                return ContentVerdict::ProvenWhole;
            case Mp3Probe::Verdict::Contiguous:
                return ContentVerdict::Accepted;
            case Mp3Probe::Verdict::Refused:
                break;
        }
        return ContentVerdict::Refused;
    };
    // Each row sends its body without a length. A refused file gives a content error; one that is
    // merely accepted, or not checked at all, keeps the transfer's own error 8. Cutting at 19853
    // leaves whole frames but fewer than the Info header counts, while dropping the first 522
    // bytes removes the count itself.
    struct Case {
        const char* name;
        std::string body;
        DownloadContentCheck check;
        int code, internal;  // 0, 0: it lands
    } cases[] = {
        {"a whole song", song, proof, 0, 0},
        {"a song cut on a frame boundary", song.substr(0, 19853), proof, Downloader::ERROR_CONTENT_REJECTED, 0},
        {"a song cut inside a frame", song.substr(0, 19853 + 200), proof, Downloader::ERROR_CONTENT_REJECTED, 0},
        {"a song without its Info frame", song.substr(522), proof, Downloader::ERROR_IMPL_INTERNAL, 8},
        {"a whole song, no check to prove it", song, nullptr, Downloader::ERROR_IMPL_INTERNAL, 8},
    };
    for (const Case& c : cases) {
        RawServer unframed("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: close\r\n\r\n" + c.body);
        Downloader downloader;
        Record record;
        listen(downloader, record);
        downloader.createDownloadFileTask(unframed.url("/20017.mp3"), target, "", c.check);
        ASSERT_TRUE(pumpUntil([&] { return record.finished(); })) << c.name;
        pumpFor(0.05);
        if (c.code == 0) {
            EXPECT_EQ(record.successes, 1) << c.name << ": " << record.errorStr;
            EXPECT_EQ(readFile(target), c.body) << c.name;
            // Clears the landed song, because later rows expect an empty folder.
            std::remove(target.c_str());
            continue;
        }
        EXPECT_EQ(record.successes, 0) << c.name;
        EXPECT_EQ(record.errorCode, c.code) << c.name << ": " << record.errorStr;
        EXPECT_EQ(record.internalCode, c.internal) << c.name << ": " << record.errorStr;
        EXPECT_TRUE(folder().empty()) << c.name;
    }
}

// A redirect may move up from http to https but not down. The upper-case row shows that the scheme
// is compared without regard to case; otherwise HTTPS would fall into the looser list.
TEST_F(DownloaderTest, RedirectsNeverLeaveHttps) {
    EXPECT_STREQ(CurlWorker::redirectProtocols("https://cdn.example/1.mp3"), "https");
    EXPECT_STREQ(CurlWorker::redirectProtocols("HTTPS://cdn.example/1.mp3"), "https");
    EXPECT_STREQ(CurlWorker::redirectProtocols("http://cdn.example/1.mp3"), "http,https");
}

TEST_F(DownloaderTest, LeftOversOfDeadProcessesAreRemovedAtStart) {
    // Gets a process id that is known to be dead. The child leaves through _exit, which skips the
    // exit handlers and stream buffers it copied from the test process.
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Reaps the child; until then it would linger as a zombie and its id would still count as
    // existing.
    waitpid(child, nullptr, 0);
    // A temporary name is the target's name, then .part-, the owner's process id and a number, so
    // child 4321 would give 1234.mp3.part-4321-1. Only this one may go: the second has a living
    // owner, and notes.part-x carries no process id.
    std::string dead = "1234.mp3.part-" + std::to_string(child) + "-1";
    std::string mine = "1234.mp3.part-" + std::to_string(getpid()) + "-7";
    for (const std::string& name : {dead, mine, std::string("1234.mp3"), std::string("notes.part-x")})
        std::ofstream(dir + name) << "bytes";
    EXPECT_EQ(Downloader::removeLeftovers(dir), 1);
    auto left = folder();
    // Sorted because the test does not rely on the order in which the folder is listed.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1234.mp3", mine, "notes.part-x"}));
    EXPECT_EQ(Downloader::removeLeftovers(dir + "no-such-folder"), 0);
}

}  // namespace
