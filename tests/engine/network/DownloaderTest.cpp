#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Pump.h"
#include "TestServer.h"
#include "engine/network/Downloader.h"
#include "engine/platform/Director.h"
#include "engine/services/FileUtils.h"

using namespace engine;
using namespace engine::network;
using korvane_test::pumpFor;
using korvane_test::pumpUntil;
using korvane_test::TestServer;

namespace {

// Everything a downloader reported, and whether each report arrived on the main thread.
struct Record {
    std::vector<int64_t> received, expected;
    int successes = 0, errors = 0;
    int errorCode = 0, internalCode = 0;
    std::string errorStr, identifier;
    bool allOnMainThread = true;
    bool finished() const { return successes + errors > 0; }
};

void listen(Downloader& downloader, Record& record) {
    std::thread::id main = std::this_thread::get_id();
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/korvane-download-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        target = dir + "1234.mp3";
    }
    void TearDown() override {
        FileUtils::getInstance()->removeDirectory(dir);
        Director::destroyInstance();
    }
    /// Names in the download folder: a failed transfer must leave neither the target nor a temporary file.
    std::vector<std::string> folder() const { return FileUtils::getInstance()->listFiles(dir); }

    TestServer server;
    std::string dir, target;
};

TEST_F(DownloaderTest, StoresTheFileWithProgressEndingAtItsSize) {
    Downloader downloader;
    Record record;
    listen(downloader, record);
    auto task = downloader.createDownloadFileTask(server.url("/file"), target, "song");
    EXPECT_EQ(task->storagePath, target);
    ASSERT_TRUE(pumpUntil([&] { return record.finished(); }));
    pumpFor(0.1);

    EXPECT_EQ(record.successes, 1);
    EXPECT_EQ(record.errors, 0);
    EXPECT_EQ(record.identifier, "song");
    EXPECT_TRUE(record.allOnMainThread);
    ASSERT_FALSE(record.received.empty());
    for (size_t i = 1; i < record.received.size(); ++i) EXPECT_GT(record.received[i], record.received[i - 1]);
    EXPECT_EQ(record.received.back(), static_cast<int64_t>(TestServer::kFileSize));
    EXPECT_EQ(record.expected.back(), static_cast<int64_t>(TestServer::kFileSize));
    EXPECT_EQ(readFile(target), TestServer::fileBytes());
    EXPECT_EQ(folder(), std::vector<std::string>{"1234.mp3"});
}

TEST_F(DownloaderTest, FailedTransfersReportAndLeaveNoFile) {
    struct Case {
        std::string path;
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
        EXPECT_NE(std::find(c.internal.begin(), c.internal.end(), record.internalCode), c.internal.end())
            << c.path << " gave " << record.internalCode << ": " << record.errorStr;
        EXPECT_NE(record.errorStr.find(c.inMessage), std::string::npos) << c.path << ": " << record.errorStr;
        EXPECT_TRUE(folder().empty()) << c.path;
    }
}

TEST_F(DownloaderTest, AFailedDownloadKeepsTheEarlierFile) {
    std::ofstream(target) << "earlier song";
    Downloader downloader;
    Record record;
    listen(downloader, record);
    downloader.createDownloadFileTask(server.url("/drop"), target);
    ASSERT_TRUE(pumpUntil([&] { return record.finished(); }));
    EXPECT_EQ(record.errors, 1);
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

TEST_F(DownloaderTest, AStalledServerTimesOut) {
    DownloaderHints hints;
    hints.lowSpeedLimitBytes = 1;
    hints.lowSpeedTimeSeconds = 1;
    Downloader downloader(hints);
    Record record;
    listen(downloader, record);
    downloader.createDownloadFileTask(server.url("/sleep"), target);
    ASSERT_TRUE(pumpUntil([&] { return record.finished(); }));
    EXPECT_EQ(record.errorCode, Downloader::ERROR_IMPL_INTERNAL);
    EXPECT_EQ(record.internalCode, 28);
    EXPECT_TRUE(folder().empty());
}

TEST_F(DownloaderTest, CancellingOrDestroyingMidTransferReportsNothingMoreAndCleansUp) {
    for (bool destroy : {false, true}) {
        auto downloader = std::make_unique<Downloader>();
        Record record;
        listen(*downloader, record);
        downloader->createDownloadFileTask(server.url("/stream"), target);
        ASSERT_TRUE(pumpUntil([&] { return !record.received.empty(); }));
        if (destroy) {
            downloader.reset();
        } else {
            downloader->cancelAll();
        }
        size_t progressSeen = record.received.size();
        pumpFor(0.5);
        EXPECT_EQ(record.received.size(), progressSeen) << "destroy " << destroy;
        EXPECT_FALSE(record.finished()) << "destroy " << destroy;
        downloader.reset();
        EXPECT_TRUE(folder().empty()) << "destroy " << destroy;
    }
}

TEST_F(DownloaderTest, DetachedCallbacksStayQuietWhileTheFileStillLands) {
    Downloader downloader;
    Record record;
    listen(downloader, record);
    downloader.createDownloadFileTask(server.url("/file"), target);
    downloader.detachCallbacks();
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
    downloader->onTaskError = [&](const DownloadTask&, int, int, const std::string&) {
        ++errors;
        delete downloader;
        downloader = nullptr;
    };
    downloader->createDownloadFileTask(server.url("/status/404"), target);
    downloader->createDownloadFileTask(server.url("/status/500"), dir + "other.mp3");
    ASSERT_TRUE(pumpUntil([&] { return errors > 0; }));
    pumpFor(0.3);
    EXPECT_EQ(errors, 1) << "the second task died with its downloader";
    EXPECT_EQ(downloader, nullptr);
    EXPECT_TRUE(folder().empty());
}

}  // namespace
