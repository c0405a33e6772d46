/*
 * Runs the song server as a separate process and talks to it over loopback, signing addresses the
 * way the game does. The fixture writes one song and one preview into a temporary root that the
 * server is started on; tests then check status codes, bodies and headers with a plain HTTP
 * client, or download through the engine's own downloader. A signature holds a minute stamp, so
 * addresses are made from the current clock plus a chosen offset. Faults are set and cleared
 * through admin requests.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "data/md5.h"
#include "engine/base/GlobalState.h"
#include "engine/network/Downloader.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"
#include "tests/engine/network/Pump.h"
#include "tests/support/CdnProcess.h"

using korvane_test::CdnProcess;

namespace {

// The tests that leave out --key sign with this too, so it has to equal the server's built-in
// default.
const std::string kKey = "korvane8";

long long now() {
    return static_cast<long long>(std::time(nullptr));
}

// The address as the game signs it: stamp of UTC+8 to the minute, MD5 of key + stamp + folder + name.
std::string signedPath(const std::string& key, long long epoch, const std::string& name) {
    // Adding 8 hours and formatting as UTC gives UTC+8 wall time whatever the host's zone: epoch 0
    // becomes 197001010800. Seconds are dropped, so a stamp can be up to 59 seconds old when it is
    // made.
    time_t shifted = static_cast<time_t>(epoch + 28800);
    std::tm t{};
    gmtime_r(&shifted, &t);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M", &t);
    // A single r anywhere in the name selects the preview folder: 1234r.mp3 goes to reviewList and
    // 1234.mp3 does not. A new test song must not have that letter in its name.
    std::string folder = name.find('r') != std::string::npos ? "/mp3/reviewList/" : "/mp3/";
    return "/" + std::string(stamp) + "/" + md5(key + stamp + folder + name) + folder + name;
}

// The time service's answer read as the game reads it: seconds from the first 10 digits of data.t, or -1.
long long gameReadsTime(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    // RapidJSON requires an object before HasMember and an existing member before [], so the order
    // of these checks matters. A t of 1700000000123 gives 1700000000.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data")) return -1;
    const rapidjson::Value& data = doc["data"];
    if (!data.IsObject() || !data.HasMember("t") || !data["t"].IsString()) return -1;
    return std::stoll(std::string(data["t"].GetString()).substr(0, 10));
}

class SongCdnTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->createDirectory(root + "/reviewList");
        song.resize(300 * 1024);
        // i * 7 alone repeats every 256 bytes, so swapped blocks could compare equal; the i / 1000
        // term breaks the pattern. At 307200 bytes the song is longer than the 100000 after which
        // a later test drops the connection.
        for (size_t i = 0; i < song.size(); ++i) song[i] = static_cast<char>(i * 7 + i / 1000);
        std::ofstream(root + "/1234.mp3", std::ios::binary) << song;
        std::ofstream(root + "/reviewList/1234r.mp3", std::ios::binary) << "preview";
    }
    void TearDown() override { engine::GlobalState::shutdown(); }
    // An ASSERT here ends only this helper and not the calling test, which carries on but is
    // marked as failed.
    void setFaults(httplib::Client& client, const std::string& query) {
        auto reply = client.Post(("/admin/faults?" + query).c_str(), "", "text/plain");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << query;
    }

    TempDir scratch{"korvane-cdn"};
    const std::string root = scratch.path();
    std::string song;
};

TEST(SongCdnProgram, HelpDocumentsEveryFlagAndBadFlagsFail) {
    FILE* help = popen(SONG_CDN_EXE " --help", "r");
    ASSERT_NE(help, nullptr);
    std::string text;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, help)) text.append(buffer, got);
    EXPECT_EQ(pclose(help), 0);
    for (const char* flag : {"--host", "--port", "--root", "--key", "--window", "--clock-offset", "--admin",
                             "--drop-after", "--delay-ms", "--slow-ms", "--status", "--wrong-length", "--unframed",
                             "--bad-time-json", "--allow-origin", "--help", "KORVANE_CDN_KEY", "/rest/api3.do"}) {
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
    }
    // Each string passes through a shell, so the quotes in the last one keep the origin with a
    // space a single argument.
    for (const char* bad :
         {" --port", " --port 70000", " --status 42", " --unframed yes", " --bad-time-json maybe", " --nope 1",
          " --allow-origin 127.0.0.1:80", " --allow-origin http://a/b", " --allow-origin 'http://a b'"}) {
        std::string command = std::string(SONG_CDN_EXE) + bad + " 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << bad;
    }
}

TEST_F(SongCdnTest, ServesOnlyFreshCorrectlySignedAddresses) {
    CdnProcess cdn({"--root", root, "--key", kKey, "--window", "300"});
    ASSERT_NE(cdn.port(), 0);
    httplib::Client client("127.0.0.1", cdn.port());
    // The four-minute row leaves room for the dropped seconds: 240 + 59 = 299, still inside the
    // 300-second window. substr(0, 46) keeps a slash, the 12-digit stamp, a slash and the 32-digit
    // MD5, so that row joins a signature made for one name to the path of another.
    struct Case {
        const char* what;
        std::string path;
        int status;
    } cases[] = {
        {"fresh song", signedPath(kKey, now(), "1234.mp3"), 200},
        {"fresh preview", signedPath(kKey, now(), "1234r.mp3"), 200},
        {"four minutes old", signedPath(kKey, now() - 240, "1234.mp3"), 200},
        {"wrong key", signedPath("korvane9", now(), "1234.mp3"), 403},
        {"stale stamp", signedPath(kKey, now() - 3600, "1234.mp3"), 403},
        {"stamp from the future", signedPath(kKey, now() + 3600, "1234.mp3"), 403},
        {"signature of another file", signedPath(kKey, now(), "1235.mp3").substr(0, 46) + "/mp3/1234.mp3", 403},
        {"signed but missing", signedPath(kKey, now(), "999.mp3"), 404},
        {"unsigned", "/mp3/1234.mp3", 404},
    };
    for (const Case& c : cases) {
        auto reply = client.Get(c.path.c_str());
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what << " " << c.path;
    }
    // These two requests count in the stats below: the eight signed rows and these two make 10
    // song requests, and the three rows answered with 200 plus these two make 5 served. A signed
    // row added above shifts the totals.
    auto full = client.Get(signedPath(kKey, now(), "1234.mp3").c_str());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->body, song);
    EXPECT_EQ(client.Get(signedPath(kKey, now(), "1234r.mp3").c_str())->body, "preview");
    // The unsigned address matches no route, so it is no song request.
    EXPECT_EQ(client.Get("/admin/stats")->body, "{\"song-requests\":10,\"songs-served\":5,\"time-requests\":0}");
}

TEST_F(SongCdnTest, AllowedOriginReadsSongsRefusalsAndTimeButNotTheAdminEndpoints) {
    const std::string origin = "http://127.0.0.1:9";
    CdnProcess cdn({"--root", root, "--admin", "--allow-origin", origin});
    ASSERT_NE(cdn.port(), 0);
    httplib::Client client("127.0.0.1", cdn.port());
    struct Case {
        const char* what;
        std::string path;
        int status;
        bool cors;
    } cases[] = {
        {"song", signedPath(kKey, now(), "1234.mp3"), 200, true},
        {"stale stamp", signedPath(kKey, now() - 3600, "1234.mp3"), 403, true},
        {"signed but missing", signedPath(kKey, now(), "999.mp3"), 404, true},
        {"time", "/rest/api3.do?api=mtop.common.getTimestamp", 200, true},
        {"admin", "/admin/stats", 200, false},
    };
    for (const Case& c : cases) {
        auto reply = client.Get(c.path.c_str(), {{"Origin", origin}});
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what;
        // httplib returns an empty string for an absent header, so the admin row checks that none
        // was sent. A browser page can read a cross-origin reply's status only with this header,
        // hence the refusals carry it as well.
        EXPECT_EQ(reply->get_header_value("Access-Control-Allow-Origin"), c.cors ? origin : "") << c.what;
    }
    // A browser sends this OPTIONS request by itself before a cross-origin GET with a header of
    // its own, and makes the GET only if the reply allows it.
    auto preflight = client.Options(signedPath(kKey, now(), "1234.mp3").c_str(),
                                    {{"Origin", origin},
                                     {"Access-Control-Request-Method", "GET"},
                                     {"Access-Control-Request-Headers", "x-korvane-test"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), origin);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "x-korvane-test");

    // Without the flag the CDN answers as a phone's CDN does: no CORS headers at all.
    CdnProcess plain({"--root", root});
    httplib::Client direct("127.0.0.1", plain.port());
    auto reply = direct.Get(signedPath(kKey, now(), "1234.mp3").c_str(), {{"Origin", origin}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(reply->has_header("Access-Control-Allow-Origin"));
}

TEST_F(SongCdnTest, TimeServiceGivesTheServerClockSoASecondSigningSucceeds) {
    CdnProcess cdn({"--root", root, "--clock-offset", "7200"});  // the default key
    ASSERT_NE(cdn.port(), 0);
    httplib::Client client("127.0.0.1", cdn.port());
    const char* timePath = "/rest/api3.do?api=mtop.common.getTimestamp";

    // A device clock two hours off is refused; the server's own time makes the retry pass.
    EXPECT_EQ(client.Get(signedPath(kKey, now(), "1234.mp3").c_str())->status, 403);
    auto time = client.Get(timePath);
    ASSERT_TRUE(time);
    long long serverTime = gameReadsTime(time->body);
    EXPECT_NEAR(static_cast<double>(serverTime), static_cast<double>(now() + 7200), 5.0) << time->body;
    EXPECT_EQ(client.Get(signedPath(kKey, serverTime, "1234.mp3").c_str())->status, 200);

    for (const char* mode : {"garbage", "no-data", "no-t"}) {
        setFaults(client, std::string("bad-time-json=") + mode);
        auto broken = client.Get(timePath);
        ASSERT_TRUE(broken);
        EXPECT_EQ(gameReadsTime(broken->body), -1) << mode << ": " << broken->body;
    }
    // The last fault would still spoil the time answer without this reset; the time read next
    // shows that it took effect.
    ASSERT_TRUE(client.Post("/admin/reset", "", "text/plain"));
    EXPECT_GT(gameReadsTime(client.Get(timePath)->body), 0);
    // setFaults cannot be used here, as it demands status 200.
    EXPECT_EQ(client.Post("/admin/faults?status=abc", "", "text/plain")->status, 400);
}

TEST_F(SongCdnTest, FaultSwitchesBreakDownloadsAndTheDownloaderLeavesNoFile) {
    CdnProcess cdn({"--root", root});
    ASSERT_NE(cdn.port(), 0);
    httplib::Client admin("127.0.0.1", cdn.port());
    std::string target = root + "/downloaded.mp3";
    struct Case {
        std::string faults;
        int internal;  // 0: success
    } cases[] = {
        {"", 0},
        {"drop-after=100000", 18},
        {"wrong-length=100", 18},
        {"status=503", 22},
        // A downloader without a content check cannot prove a body that ends with the connection whole.
        {"unframed=1", 8},
    };
    // The plain case runs first to show that the address and target work without a fault. The
    // reset at the head of each round removes the last round's fault, so each row tests one fault
    // alone.
    for (const Case& c : cases) {
        ASSERT_TRUE(admin.Post("/admin/reset", "", "text/plain"));
        if (!c.faults.empty()) setFaults(admin, c.faults);
        engine::network::Downloader downloader;
        int successes = 0, errors = 0, code = 0, internal = 0;
        downloader.onFileTaskSuccess = [&](const engine::network::DownloadTask&) { ++successes; };
        downloader.onTaskError = [&](const engine::network::DownloadTask&, int e, int i, const std::string&) {
            ++errors;
            code = e;
            internal = i;
        };
        downloader.createDownloadFileTask(cdn.base() + signedPath(kKey, now(), "1234.mp3").substr(1), target);
        ASSERT_TRUE(korvane_test::pumpUntil([&] { return successes + errors > 0; })) << c.faults;
        if (c.internal == 0) {
            EXPECT_EQ(successes, 1);
            std::ifstream in(target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), song);
            // Removed so that a file found at target in a later round can only come from a failed
            // download.
            std::remove(target.c_str());
        } else {
            EXPECT_EQ(errors, 1) << c.faults;
            EXPECT_EQ(code, engine::network::Downloader::ERROR_IMPL_INTERNAL) << c.faults;
            EXPECT_EQ(internal, c.internal) << c.faults;
            EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(target)) << c.faults;
        }
    }
    // Partial data under another name than target would escape the check above; comparing the
    // whole listing catches it too.
    EXPECT_EQ(engine::FileUtils::getInstance()->listFiles(root), (std::vector<std::string>{"1234.mp3", "reviewList"}));
}

}  // namespace
