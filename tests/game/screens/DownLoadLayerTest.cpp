// Song downloads through the download service and its progress layer, against the local song CDN started
// for each test on a free loopback port.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/PlayScene.h"
#include "data/GameData.h"
#include "data/MySprite.h"
#include "data/md5.h"
#include "engine/audio/Mp3Probe.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/services/AppConfig.h"
#include "engine/services/FileUtils.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"
#include "platform/ConfigKeys.h"
#include "screens/DownLoadLayer.h"
#include "screens/HttpDownLoadingHelper.h"
#include "tests/support/CdnProcess.h"
#include "tests/support/GameTestFixture.h"

namespace {

// Drives song downloads end to end: a test starts a CDN process on files written to the data
// folder, points the settings at its address, and lets either the progress layer, the play scene
// or the bare helper fetch a song. Frames are stepped by hand until a callback or the helper's
// state reports an end, so game time and real time can be moved apart. Afterwards the tests look
// at what stayed behind: the codes reported, the files in the song folder, the helper's flags and
// the CDN's own request counters. The HTTP client has to be closed before the CDN it is connected
// to, which fixes the order of teardown and of the loops that run several cases.
constexpr int kSong = 20017;
const std::string kSongFile = "20017.mp3";
// Has no leading slash because it is appended to a base address that ends with one.
const std::string kTimePath = "rest/api3.do?api=mtop.common.getTimestamp";
constexpr int kSuccess = HttpDownLoadingHelper::kSuccessCode;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so
// comparing with the song's bytes also proves that the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A preview as an encoder writes one: the song's frames up to `most` bytes, ended at a frame boundary, under
// an Info header that counts those frames and bytes (a download refuses an MP3 that is not what it announces).
std::string shortened(const std::string& song, size_t most) {
    // The build's songs: 160 kbit/s at 44.1 kHz, 522 bytes a frame and one more when padded.
    auto frameLength = [&song](size_t at) { return 522 + ((static_cast<unsigned char>(song[at + 2]) >> 1) & 1); };
    // Walks from header to header, since padding makes the frame length vary. The cut has to fall
    // between two frames: with 65536 bytes allowed and about 522.4 bytes a frame, some 125 frames
    // fit and the remainder is left out.
    size_t end = 0;
    uint32_t frames = 0;
    // The next frame's header is read before the limit is tested, so the song must be longer than
    // the limit. SetUp makes sure of that by demanding more than 1000000 bytes.
    while (end + frameLength(end) <= most) {
        end += frameLength(end);
        ++frames;
    }
    std::string cut = song.substr(0, end);
    // Writes the value big-endian, as the Info header stores its numbers: i = 0 takes the top byte
    // (shift 24) and i = 3 the lowest (shift 0).
    auto put = [&cut](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            cut[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    };
    // The offsets hold for an MPEG-1 stereo frame: 4 header bytes and 32 bytes of side information
    // put the tag at 36, its flags at 40, the frame count at 44 and the byte count at 48.
    put(44, frames - 1);  // "Info", its flags, then the frame count (without the Info frame) and the bytes
    put(48, static_cast<uint32_t>(end));
    return cut;
}

// Gives a test its own CDN folder with one full song and one short preview, and the helpers to
// serve them, pump frames and inspect the outcome. A test calls startCdn itself, because the
// server arguments differ from case to case.
class DownloadTest : public GameTestFixture {
protected:
    void SetUp() override {
        // Comes first because the lines below build on the data folder and settings that the base
        // fixture provides.
        GameTestFixture::SetUp();
        root = dataDir() + "cdn";
        std::filesystem::create_directories(root + "/reviewList");
        // A real song of the asset build, so the file looks like what the CDN serves to players.
        song = readFile(std::string(KORVANE_BINARY_DIR) + "/cdn/songs/" + kSongFile);
        ASSERT_GT(song.size(), 1000000u) << "the asset build makes the CDN's songs";
        std::ofstream(root + "/" + kSongFile, std::ios::binary) << song;
        // The preview must count as a whole MP3 in its own right, or a refused preview would look
        // like a failed transfer. The check below settles that before a test relies on it.
        preview = shortened(song, 64 * 1024);
        std::string reason;
        ASSERT_EQ(engine::Mp3Probe::check(preview, reason), engine::Mp3Probe::Verdict::ProvenWhole) << reason;
        std::ofstream(root + "/reviewList/20017r.mp3", std::ios::binary) << preview;
        // The address test puts this same key into its expected md5, so the two have to change
        // together.
        engine::AppConfig::set(ConfigKeys::CDN_KEY, "korvane8");
    }
    // The fixture's reset closes the HTTP client first: its open connection to the CDN would hold up the
    // CDN's stop.
    void TearDown() override {
        GameTestFixture::TearDown();
        cdn.reset();
    }

    /// Starts the CDN on the test's songs and points the game's settings at it.
    void startCdn(std::vector<std::string> args) {
        // The arguments are taken by value so the root can be added without touching the caller's
        // table of cases.
        args.insert(args.end(), {"--root", root});
        cdn = std::make_unique<korvane_test::CdnProcess>(args);
        ASSERT_NE(cdn->port(), 0) << "the song CDN did not start";
        // The settings can be written only now, since the port is not known before the process
        // runs. A case that wants another address must override it after this call.
        engine::AppConfig::set(ConfigKeys::CDN_BASE, cdn->base());
        engine::AppConfig::set(ConfigKeys::TIME_SERVICE_URL, cdn->base() + kTimePath);
    }
    // Reads one counter from the CDN's statistics over a connection of its own, apart from the
    // game's HTTP client. No reply or an unknown name gives -1, which cannot be mistaken for a
    // count of 0.
    long long stat(const std::string& name) {
        httplib::Client client("127.0.0.1", cdn->port());
        auto reply = client.Get("/admin/stats");
        if (!reply) return -1;
        size_t at = reply->body.find("\"" + name + "\":");
        // Skips the name, its two quotes and the colon: for the 13 letters of song-requests the
        // number starts 16 characters after the match. stoll then stops at the first character
        // that is not a digit.
        return at == std::string::npos ? -1 : std::stoll(reply->body.substr(at + name.size() + 3));
    }
    /// Slows the song's body to about `seconds` of real time.
    std::string slowFor(double seconds) const {
        // Spreads the wanted time over pieces of 16 KiB. A song of 1638400 bytes makes 101 pieces,
        // so 2.5 seconds become 2500 / 101, cut to 24 ms a piece; the lower bound of 1 keeps the
        // delay from vanishing for short times.
        size_t pieces = song.size() / (16 * 1024) + 1;
        return std::to_string(std::max<long>(1, static_cast<long>(seconds * 1000 / static_cast<double>(pieces))));
    }

    /// Frames in real time (the layer's timers then measure the transfer as a player sees it) until `done`.
    template <typename Done>
    bool pumpUntil(Done done, double seconds = 20, const std::function<void()>& eachFrame = nullptr) {
        // The steady clock keeps the limit right even if the machine's wall clock is changed
        // during the run.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the limit, so something already done succeeds without a
        // frame. A false return means the time ran out, which callers turn into a failure with
        // ASSERT_TRUE.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            step(1.0f / 60.0f);
            // Runs after the step, so it also sees the frame in which the condition becomes true.
            // A callback must therefore cope with a layer that has just removed itself.
            if (eachFrame) eachFrame();
            // Keeps game time and real time close together: each turn advances the Director by
            // 16.7 ms and sleeps for about as long.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }
    // The condition never holds, so the loop always ends by its limit and the false result means
    // nothing here. Tests use it to give an unwanted second callback time to show up.
    void pumpFor(double seconds) {
        pumpUntil([] { return false; }, seconds);
    }

    // Opens the layer the way the game would, with both callbacks set before it joins the scene so
    // that no early result is missed. The scene owns the layer; the returned pointer is good only
    // while the layer is on the stage, unless the caller holds a reference.
    DownLoadLayer* openLayer() {
        DownLoadLayer* layer = DownLoadLayer::create();
        layer->setSongStr(kSongFile);
        layer->setSongID(kSong);
        layer->setFinishCallback([this, layer](engine::Ref* sender) {
            // Counts starts of the song. Failures and closing are expected to leave it at 0, while
            // the result callback below records failures as well as successes.
            ++finished;
            EXPECT_EQ(sender, layer);
        });
        layer->setResultCallback([this](int code, int internal) { results.emplace_back(code, internal); });
        scene()->addChild(layer, 10000);
        return layer;
    }
    // Looks only at direct children of the current scene, which is where openLayer puts the layer.
    // It follows no stored pointer, so it may be asked after the layer is gone.
    bool layerOnStage() const {
        for (engine::Node* child : scene()->getChildren()) {
            if (dynamic_cast<DownLoadLayer*>(child)) return true;
        }
        return false;
    }
    std::string songPath() const { return engine::FileUtils::getInstance()->getWritablePath() + "mp3/" + kSongFile; }
    /// Everything in the writable "mp3/" folder.
    std::vector<std::string> songFolder() const {
        // Temporary files of unfinished transfers show up here too, so comparing the full list
        // proves that nothing but the expected song was left.
        return engine::FileUtils::getInstance()->listFiles(engine::FileUtils::getInstance()->getWritablePath() +
                                                           "mp3/");
    }

    std::string root, song, preview;
    std::unique_ptr<korvane_test::CdnProcess> cdn;
    // Both collect over the whole test. A test that opens several layers in a loop has to reset
    // them before each, or an old result would end the next wait at once.
    int finished = 0;
    std::vector<std::pair<int, int>> results;
};

TEST_F(DownloadTest, ASongDownloadsShowingItsProgressThenStartsAndNeedsNoSecondRequest) {
    startCdn({});
    GameData* data = GameData::getInstance();
    // Establishes that the song is missing at the start; the same question must give 0 at the end.
    ASSERT_EQ(data->IsNeedDownLoad(kSong), 1);
    DownLoadLayer* layer = openLayer();
    // The layer leaves the scene on success, which could free it while the frame callback still
    // asks for its parent. This reference keeps it alive to the end of the test.
    engine::RefPtr<DownLoadLayer> keep(layer);
    std::vector<int> shown;
    bool closeAlways = true;
    const std::string loading = getLocalString("Loading...");
    ASSERT_TRUE(pumpUntil([&] { return finished > 0; }, 20,
                          [&] {
                              // In the frame of success the layer is already off the stage, and
                              // its labels no longer count.
                              if (!layer->getParent()) return;
                              closeAlways = closeAlways && layer->getCloseButton()->isVisible();
                              const std::string text = layer->getPercentLabel()->getString();
                              // Finding the prefix at position 0 means the text starts with it. A
                              // failed ASSERT leaves only this lambda, so the pumping goes on and
                              // the test is still marked failed.
                              ASSERT_EQ(text.rfind(loading, 0), 0u) << text;
                              int percent = -1;
                              // Reads the number behind the localized prefix, as 42 from a rest of
                              // 42%. Text without a number leaves -1, which would break the rising
                              // order checked below if it came after a real percentage.
                              std::sscanf(text.c_str() + loading.size(), "%d%%", &percent);
                              // Keeps only changes: frames showing 3, 3, 7, 7 are stored as 3, 7.
                              if (shown.empty() || shown.back() != percent) shown.push_back(percent);
                          }));
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{kSuccess, kSuccess}}));
    EXPECT_FALSE(layerOnStage()) << "the layer removes itself after success";
    EXPECT_TRUE(closeAlways) << "the player may leave from the first moment";
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]) << "the percentage never goes back";
    // The layer is gone by the frame in which the transfer completes, so the last percentage seen
    // on the stage stays below 100.
    EXPECT_LT(shown.back(), 100);
    EXPECT_EQ(readFile(songPath()), song);
    EXPECT_EQ(songFolder(), std::vector<std::string>{kSongFile});
    bool preloaded = false;
    for (const auto& call : audio()->getCalls())
        preloaded =
            preloaded || (call.name == "preloadBackgroundMusic" && !call.args.empty() && call.args[0] == songPath());
    EXPECT_TRUE(preloaded) << "success preloads the music";
    EXPECT_EQ(data->IsNeedDownLoad(kSong), 0) << "the next start plays at once";
    // One song request and no time request show that the first signature was accepted and nothing
    // was fetched again, not even by the question whether a download is needed.
    EXPECT_EQ(stat("song-requests"), 1);
    EXPECT_EQ(stat("time-requests"), 0);
}

// Some CDNs send a song without a length and end it by closing the connection: the song's Info header
// proves it whole, so it lands.
TEST_F(DownloadTest, ASongWithoutFramingLandsWhenItsOwnHeaderProvesItWhole) {
    startCdn({"--unframed", "1"});
    // Uses the helper without the layer, so the result comes straight from the transfer and no
    // screen takes part.
    auto* helper = HttpDownLoadingHelper::getInstance();
    std::vector<std::pair<int, int>> got;
    helper->setDownLoadSuccessCallback([&](int a, int b) { got.emplace_back(a, b); });
    helper->DownloadMusicToSandBox(kSongFile);
    ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{kSuccess, kSuccess}}));
    EXPECT_EQ(readFile(songPath()), song);
    EXPECT_EQ(stat("song-requests"), 1);
}

TEST_F(DownloadTest, AWrongClockIsMendedOnceWithTheServersTime) {
    startCdn({"--clock-offset", "28800"});  // the device is eight hours behind the CDN
    auto* helper = HttpDownLoadingHelper::getInstance();
    std::vector<float> progress;
    std::vector<std::pair<int, int>> got;
    helper->setDownLoadProgressCallback([&](float percent) { progress.push_back(percent); });
    helper->setDownLoadSuccessCallback([&](int a, int b) {
        got.emplace_back(a, b);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 100.0f) << "100 comes just before success";
    });
    helper->DownloadMusicToSandBox(kSongFile, "", false);
    // Kept to prove later that the retry went to a newly signed address and did not repeat the
    // refused one.
    const std::string firstUrl = helper->getUrl();
    ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
    // Runs on for a moment so that a second success callback, if one came, would land in the list
    // and break the comparison.
    pumpFor(0.3);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{kSuccess, kSuccess}}));
    EXPECT_TRUE(helper->getRetryUsed());
    EXPECT_NE(helper->getUrl(), firstUrl) << "signed again with the server's time";
    // The server's clock is 28800 seconds ahead, and the sign time adds another 28800 for UTC+8,
    // hence 57600 over the local time. The 60 seconds of tolerance cover the time the test takes.
    EXPECT_NEAR(static_cast<double>(helper->getSignTime()), static_cast<double>(std::time(nullptr) + 2 * 28800), 60);
    EXPECT_EQ(stat("time-requests"), 1);
    // The refused request and the one signed again make two, with a single question to the time
    // service between them.
    EXPECT_EQ(stat("song-requests"), 2);
    // Holds across both requests: the retry must not throw the reported progress back, and 100 may
    // appear only as the last value.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]);
    for (size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LT(progress[i], 100.0f);
    EXPECT_EQ(readFile(songPath()), song);
}

/// A node's box as laid out, whatever its turn (the spinner spins).
engine::Rect laidOut(const engine::Node* node) {
    // The position names the anchor point, so the lower left corner lies anchor times size before
    // it: a box of 100 by 40 with anchor 0.5 at (360, 200) starts at (310, 180). Rotation and
    // scale are left out on purpose, since a turning node's bounding box changes from frame to
    // frame.
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 anchor = node->getAnchorPoint(), at = node->getPosition();
    return engine::Rect(at.x - anchor.x * size.width, at.y - anchor.y * size.height, size.width, size.height);
}

/// `a`'s box lies wholly above `b`'s, both on the screen.
void expectAbove(const engine::Node* a, const engine::Node* b) {
    // The y axis points up, so above means that the lower edge of a is at or over the upper edge
    // of b. Boxes that just touch pass.
    const engine::Rect ra = laidOut(a), rb = laidOut(b);
    EXPECT_GE(ra.getMinY(), rb.getMaxY()) << a->getName() << " runs into " << b->getName();
    EXPECT_GE(rb.getMinY(), 0.0f) << b->getName() << " runs off the screen";
    EXPECT_LE(ra.getMaxY(), 1280.0f) << a->getName() << " runs off the screen";
}

TEST_F(DownloadTest, FailuresSayWhatWentWrongWithTheCodeBeneathAndOfferRetryAndClose) {
    // One way to fail, with the codes, message and number of time requests it must lead to. A time
    // service outside the test's CDN counts as 0, because only this CDN's counter is read. The
    // unframed cut of 19853 bytes is exactly 38 frames, 17 of them padded: 38 * 522 + 17.
    struct Case {
        const char* what;
        std::vector<std::string> cdnArgs;
        std::string base, timeUrl;  // empty: the CDN's
        int code, internal;
        const char* wordsKey;
        long long timeRequests;
    } cases[] = {
        {"time answer without t",
         {"--clock-offset", "28800", "--bad-time-json", "no-t"},
         "",
         "",
         41,
         7,
         "download_clock",
         1},
        {"host that does not resolve", {}, "http://cdn.invalid/", "", -3, 6, "code1", 1},
        {"HTTP error status", {"--status", "503"}, "", "", -3, 22, "code2", 1},
        // The CDN and the time service behind it both out of reach: the network, most likely.
        {"time service down too", {"--status", "503"}, "", "http://127.0.0.1:1/" + kTimePath, 40, 4, "code1", 0},
        {"connection dropped at half", {"--drop-after", "1400000"}, "", "", -3, 18, "download_failed", 1},
        {"body shorter than announced", {"--wrong-length", "4096"}, "", "", -3, 18, "download_failed", 1},
        // Announced and sent in full, yet 100 bytes short of the song: only the look at the file catches it.
        {"a whole body that is not a whole song", {"--wrong-length", "-100"}, "", "", -4, 0, "download_failed", 1},
        // Ended by closing the connection on a frame boundary: only the song's own header tells it is cut.
        {"an unframed body cut on a frame boundary",
         {"--unframed", "1", "--drop-after", "19853"},
         "",
         "",
         -4,
         0,
         "download_failed",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to precede the two overrides below, because it writes both settings itself and would
        // undo them.
        startCdn(c.cdnArgs);
        if (!c.base.empty()) engine::AppConfig::set(ConfigKeys::CDN_BASE, c.base);
        if (!c.timeUrl.empty()) engine::AppConfig::set(ConfigKeys::TIME_SERVICE_URL, c.timeUrl);
        finished = 0;
        results.clear();
        DownLoadLayer* layer = openLayer();
        ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
        // A late second result, from a retry for instance, would appear in this time and break the
        // comparison with a single pair.
        pumpFor(0.3);
        EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{c.code, c.internal}}));
        ASSERT_TRUE(layerOnStage()) << "an error keeps the layer up";  // the layer is used below
        EXPECT_FALSE(layer->getPercentLabel()->isVisible());
        engine::Node* spinner = layer->getChildByName("mSpinner");
        EXPECT_FALSE(spinner->isVisible() && spinner->getNumberOfRunningActions() > 0) << "the spinner stops";
        EXPECT_TRUE(layer->getNoticeLabel()->isVisible());
        EXPECT_EQ(layer->getNoticeLabel()->getString(), getLocalString(c.wordsKey));
        std::string code = getLocalString("code3");
        // The template carries one %d for the first code and the internal code follows at the end:
        // for -3 and 22 the placeholder becomes -3 and 22 is appended. A translation without the
        // placeholder makes replace throw, which fails the test.
        code.replace(code.find("%d"), 2, std::to_string(c.code));
        EXPECT_TRUE(layer->getCodeLabel()->isVisible());
        EXPECT_EQ(layer->getCodeLabel()->getString(), code + std::to_string(c.internal));
        EXPECT_LT(layer->getCodeLabel()->getSystemFontSize(), layer->getNoticeLabel()->getSystemFontSize());
        EXPECT_TRUE(layer->getRetryButton()->isVisible());
        EXPECT_TRUE(layer->getCloseButton()->isVisible());
        expectAbove(layer->getNoticeLabel(), layer->getCodeLabel());
        expectAbove(layer->getCodeLabel(), layer->getRetryButton());
        // Failures that might come from a bad signature cost one time request, and the retry after
        // it must not ask again.
        EXPECT_EQ(stat("time-requests"), c.timeRequests) << "the time service is asked at most once";
        EXPECT_EQ(songFolder(), std::vector<std::string>{}) << "no file and no temporary file stay";
        EXPECT_EQ(GameData::getInstance()->IsNeedDownLoad(kSong), 1);
        EXPECT_TRUE(HttpDownLoadingHelper::hasFailed(kSongFile)) << "the song's row can offer it again";

        // The button's position is relative to its parent, while a tap is given in world
        // coordinates.
        const engine::Vec2 close =
            layer->getCloseButton()->getParent()->convertToWorldSpace(layer->getCloseButton()->getPosition());
        tap(close);
        step(0.1f);
        EXPECT_FALSE(layerOnStage()) << "the close button removes the layer";
        EXPECT_EQ(finished, 0) << "no song starts";
        // Closes the client before its CDN, as in the teardown, and gives the next case a fresh
        // client for a server on another port.
        engine::network::HttpClient::destroyInstance();
        cdn.reset();
    }
}

TEST_F(DownloadTest, RetryAfterAFailureFetchesTheSongOnceTheCdnIsBack) {
    startCdn({"--status", "503"});
    DownLoadLayer* layer = openLayer();
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    ASSERT_TRUE(layer->getRetryButton()->isVisible());
    // startCdn replaces the old process, whose stop would be held up by a connection this client
    // still has open.
    engine::network::HttpClient::destroyInstance();
    startCdn({});  // the CDN is back (on another port: the settings follow it)
    const engine::Vec2 retry =
        layer->getRetryButton()->getParent()->convertToWorldSpace(layer->getRetryButton()->getPosition());
    tap(retry);
    // Short enough that the checks below see the layer while the new transfer is under way, before
    // success removes it.
    step(0.05f);
    EXPECT_FALSE(layer->isErrorShown());
    EXPECT_FALSE(layer->getRetryButton()->isVisible());
    EXPECT_FALSE(layer->getCodeLabel()->isVisible());
    EXPECT_TRUE(layer->getPercentLabel()->isVisible());
    EXPECT_TRUE(layer->getChildByName("mSpinner")->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return finished > 0; }));
    // Both entries come from the same layer: the retry reuses it with its callbacks, so the
    // failure stays first in the list and the success follows.
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{-3, 22}, {kSuccess, kSuccess}}));
    EXPECT_FALSE(layerOnStage());
    EXPECT_EQ(readFile(songPath()), song);
    // The success has to clear the mark that the failure left, or the song's row would go on
    // offering a retry.
    EXPECT_FALSE(HttpDownLoadingHelper::hasFailed(kSongFile));
}

TEST_F(DownloadTest, ASlowDownloadShowsTheNoticeAfterFifteenSecondsAndStillStartsTheSong) {
    // 2.5 seconds of real time leave room for the half second pumped below and for the checks
    // after the jump, with the transfer still running.
    startCdn({"--slow-ms", slowFor(2.5)});
    DownLoadLayer* layer = openLayer();
    pumpFor(0.5);
    ASSERT_EQ(results.size(), 0u) << "the transfer should still be running";
    EXPECT_TRUE(layer->getCloseButton()->isVisible());
    EXPECT_FALSE(layer->getNoticeLabel()->isVisible());
    step(15.5f);  // Director time only: the body keeps arriving at its own pace
    ASSERT_EQ(results.size(), 0u) << "the transfer should still be running";
    // Half a second of pumping and the jump of 15.5 make about 16 seconds of game time, past the
    // limit, though hardly more than half a second has really gone by.
    EXPECT_GT(layer->getElapsed(), DownLoadLayer::kSlowSeconds);
    EXPECT_TRUE(layer->getNoticeLabel()->isVisible());
    EXPECT_EQ(layer->getNoticeLabel()->getString(), getLocalString("Download speed is slow, please wait a moment!"));
    EXPECT_TRUE(layer->getPercentLabel()->isVisible()) << "the notice joins the percentage";
    expectAbove(layer->getNoticeLabel(), layer->getChildByName("mSpinner"));
    expectAbove(layer->getChildByName("mSpinner"), layer->getPercentLabel());
    EXPECT_TRUE(layer->getCloseButton()->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(layerOnStage());
    EXPECT_EQ(readFile(songPath()), song);
}

TEST_F(DownloadTest, EscapeOrBackClosesTheLayerAtOnceAndTheSongStillLandsForTheNextStart) {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    using Key = engine::EventKeyboard::KeyCode;
    for (Key key : {Key::KEY_ESCAPE, Key::KEY_BACK}) {
        SCOPED_TRACE(static_cast<int>(key));
        // The first pass leaves the song in place, and with it the second pass would have nothing
        // to prove about its own transfer.
        std::filesystem::remove(songPath());
        startCdn({"--slow-ms", slowFor(1.0)});
        finished = 0;
        results.clear();
        // What lies under the layer (the scene's own back key) must not hear the key that closed it.
        int heardBelow = 0;
        auto* below = engine::EventListenerKeyboard::create();
        below->onKeyPressed = [&](Key, engine::Event*) { ++heardBelow; };
        below->onKeyReleased = [&](Key, engine::Event*) { ++heardBelow; };
        // With scene graph priority, nodes drawn on top hear a key before the scene beneath them.
        // The listener therefore counts only what the layer lets through.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene());
        openLayer();
        step(0.1f);
        view->handleKey(static_cast<int>(key), true);
        // Press and release follow each other without a frame between them. Neither may reach the
        // listener below, even though the layer is closing at that moment.
        view->handleKey(static_cast<int>(key), false);
        EXPECT_FALSE(layerOnStage()) << "closed from the first moment";
        EXPECT_EQ(heardBelow, 0);
        ASSERT_TRUE(HttpDownLoadingHelper::isBusy()) << "closing does not cancel the transfer";
        // The helper outlives the layer and finishes the transfer alone, so the end is read from
        // the helper and not from the layer's callbacks.
        ASSERT_TRUE(pumpUntil([] { return !HttpDownLoadingHelper::isBusy(); }));
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(results.empty()) << "a closed layer hears nothing";
        EXPECT_EQ(readFile(songPath()), song);
        EXPECT_EQ(songFolder(), std::vector<std::string>{kSongFile});
        EXPECT_EQ(GameData::getInstance()->IsNeedDownLoad(kSong), 0);
        // The listener's callbacks refer to a counter local to this pass, so it has to go before
        // the pass ends.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
        engine::network::HttpClient::destroyInstance();
        cdn.reset();
    }
}

TEST_F(DownloadTest, AResultThatArrivesWhileTheSceneIsCoveredIsTakenOnReturn) {
    startCdn({"--slow-ms", slowFor(0.5)});
    openLayer();
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    // Asks the helper, since the covered layer is paused and reports nothing. The transfer itself
    // goes on under the covering scene, and the helper keeps its result until the layer can take
    // it.
    ASSERT_TRUE(pumpUntil([] {
        int a = 0, b = 0;
        return HttpDownLoadingHelper::getInstance()->getFinishedResult(a, b);
    }));
    pumpFor(0.2);
    EXPECT_EQ(finished, 0) << "nothing starts under the covering scene";
    engine::Director::getInstance()->popScene();
    // One step after the return is enough for the waiting layer to pick up the stored result and
    // start the song once.
    step(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(layerOnStage());
}

TEST_F(DownloadTest, TransfersOfAnEarlierDownloadNeverSpeakForTheCurrentOne) {
    // The player closed a slow download of one song and started another: the first one's failure must
    // neither end nor retry the second.
    startCdn({"--slow-ms", slowFor(1.0), "--drop-after", "300000"});
    auto* helper = HttpDownLoadingHelper::getInstance();
    std::vector<std::pair<int, int>> got;
    helper->setDownLoadSuccessCallback([&](int a, int b) { got.emplace_back(a, b); });
    // The song exceeds the 300000 bytes after which the CDN drops a connection, while the preview
    // of at most 65536 stays below. Only this first transfer can fail.
    helper->DownloadMusicToSandBox(kSongFile);
    helper->DownloadMusicToSandBox("20017r.mp3");
    ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
    // The preview usually ends first. Without waiting for the song's transfer as well, the checks
    // below would run before its failure could do any harm.
    ASSERT_TRUE(pumpUntil([] { return !HttpDownLoadingHelper::isBusy(); }));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{kSuccess, kSuccess}})) << "the preview is smaller than the cut";
    EXPECT_FALSE(helper->getRetryUsed());
    EXPECT_EQ(stat("time-requests"), 0) << "the cut transfer of the first download is not retried";
    EXPECT_EQ(songFolder(), std::vector<std::string>{"20017r.mp3"});
}

TEST_F(DownloadTest, ThePlaySceneStartsTheRunAfterTheDownloadOrSaysHowTheDownloadEnded) {
    // A case either runs the song or names the failure that must be reported. When the player
    // closes the layer, closed is set and both codes stay 0, which tells it from an error.
    struct Case {
        const char* what;
        std::vector<std::string> cdnArgs;
        bool closeAfterNotice;
        bool runs;
        PlayScene::DownloadFailure failure;
    } cases[] = {
        // Every answer waits a little, so the layer is still up when the test first looks, however fast
        // the loopback transfer would be.
        {"downloaded", {"--delay-ms", "800"}, false, true, {}},
        {"HTTP error", {"--status", "503", "--delay-ms", "800"}, false, false, {kSong, false, -3, 22}},
        {"closed while slow", {"--slow-ms", slowFor(1.5)}, true, false, {kSong, true, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCdn(c.cdnArgs);
        // The first case leaves the song on disk; the later ones need it gone so that the play
        // scene opens the download layer again.
        std::filesystem::remove(songPath());
        std::vector<PlayScene::DownloadFailure> failures;
        // Any song other than the one being started will do: it shows whether the play scene
        // changes the current song too early or after a failure.
        GameData::getInstance()->setCurSong(20004);
        PlayScene* play = PlayScene::create(kSong);
        play->setDownloadFailedCallback([&](const PlayScene::DownloadFailure& f) { failures.push_back(f); });
        engine::Director::getInstance()->replaceScene(play);
        step(0.1f);
        ASSERT_NE(findNode("mDownLoadLayer"), nullptr) << "the song needs its download first";
        EXPECT_EQ(GameData::getInstance()->getCurSong(), 20004) << "a song whose file is missing is not current";
        if (c.closeAfterNotice) {
            // Moves game time past the slow limit in one go, while the body still has most of its
            // 1.5 seconds of real time to run.
            step(16.0f);
            auto* layer = dynamic_cast<DownLoadLayer*>(findNode("mDownLoadLayer"));
            ASSERT_NE(layer, nullptr);
            layer->onClose(nullptr);
        }
        // Waits for either ending, so a wrong one shows up in the checks below instead of as a
        // time-out.
        ASSERT_TRUE(pumpUntil([&] { return play->getHomeLayer() || !failures.empty(); }));
        step(0.5f);
        EXPECT_EQ(play->getHomeLayer() != nullptr, c.runs);
        EXPECT_EQ(GameData::getInstance()->getCurSong(), c.runs ? kSong : 20004);
        if (c.runs) {
            EXPECT_TRUE(failures.empty());
            EXPECT_EQ(findNode("mDownLoadLayer"), nullptr);
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].songId, c.failure.songId);
            EXPECT_EQ(failures[0].closed, c.failure.closed);
            EXPECT_EQ(failures[0].code, c.failure.code);
            EXPECT_EQ(failures[0].internalCode, c.failure.internalCode);
        }
        engine::network::HttpClient::destroyInstance();
        // In the closed case a transfer may still be under way; dropping the client and then the
        // helper keeps it from reaching into the next case.
        HttpDownLoadingHelper::destroyInstance();
        // Takes the play scene off the stage while the failures list that its callback refers to
        // still exists. The step lets the Director carry out the change.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        step(0.1f);
    }
}

TEST_F(DownloadTest, APreviewIsFetchedFromTheReviewListFolder) {
    startCdn({});
    auto* helper = HttpDownLoadingHelper::getInstance();
    std::vector<std::pair<int, int>> got;
    helper->setDownLoadSuccessCallback([&](int a, int b) { got.emplace_back(a, b); });
    helper->DownloadMusicToSandBox("20017r.mp3", "", false);
    // The r before the extension selects the preview folder on the server. On the device the
    // preview lands directly in the mp3 folder, beside the songs.
    EXPECT_NE(helper->getUrl().find("/mp3/reviewList/20017r.mp3"), std::string::npos);
    ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{kSuccess, kSuccess}}));
    EXPECT_EQ(readFile(engine::FileUtils::getInstance()->getWritablePath() + "mp3/20017r.mp3"), preview);
}

TEST_F(DownloadTest, TheAddressIsSignedWithTheStampOfUtcPlusEightTheKeyAndTheFolder) {
    engine::AppConfig::set(ConfigKeys::CDN_BASE, "http://127.0.0.1:1/");
    auto* helper = HttpDownLoadingHelper::getInstance();
    struct Case {
        std::string name, folder;
    } cases[] = {{"1234.mp3", "/mp3/"}, {"1234r.mp3", "/mp3/reviewList/"}};
    for (const Case& c : cases) {
        // Sets the file name that the following onChangeUrl calls sign.
        helper->DownloadMusicToSandBox(c.name);  // nothing listens there; no frame runs to hear it
        // 2023-11-14 22:13:20 UTC is 06:13 of the next day in UTC+8.
        helper->setSignTime(1700000000 + HttpDownLoadingHelper::kSignShift);
        helper->onChangeUrl();
        const std::string stamp = "202311150613";
        // The stamp appears twice, as a path segment and inside the md5 input of key, stamp,
        // folder and name. The folder brings its own slashes, so none is added after the digest.
        EXPECT_EQ(helper->getUrl(), "http://127.0.0.1:1/" + stamp + "/" + md5("korvane8" + stamp + c.folder + c.name) +
                                        c.folder + c.name);
        helper->setSignTime(0);
        helper->onChangeUrl();
        EXPECT_NE(helper->getUrl().find(stamp), std::string::npos) << "a sign time of 0 keeps the address";
    }
}

TEST_F(DownloadTest, OnlyATimeAnswerWithDataTIsUsable) {
    auto* helper = HttpDownLoadingHelper::getInstance();
    // Covers the forms the time answer may take. t must be a string of digits inside an object
    // named data; milliseconds are dropped, so 1700000000123 and 1700000000 both give 1700000000 +
    // 28800 = 1700028800. A bare number is refused like broken JSON.
    struct Case {
        const char* body;
        long long signTime;  // -1: refused, the sign time stays
    } cases[] = {
        {R"({"data":{"t":"1700000000123"}})", 1700000000 + 28800},
        {R"({"api":"x","data":{"t":"1700000000"},"ret":[]})", 1700000000 + 28800},
        {R"({"data":{}})", -1},
        {R"({"data":{"t":1700000000123}})", -1},
        {R"({"data":"t"})", -1},
        {R"({"data":{"t":"17a0000000123"}})", -1},
        {R"({"data":{"t":""}})", -1},
        {R"([{"data":{"t":"1700000000123"}}])", -1},
        {"<html>not json", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        // A value no case can produce, so a refused answer that still wrote something would be
        // noticed.
        helper->setSignTime(42);
        bool usable = helper->readJson(c.body);
        EXPECT_EQ(usable, c.signTime >= 0) << c.body;
        EXPECT_EQ(helper->getSignTime(), usable ? c.signTime : 42) << c.body;
    }
}

TEST_F(DownloadTest, TemporaryFilesOfEndedProcessesGoAtTheNextStart) {
    pid_t ended = fork();
    // The child leaves at once through _exit, which skips the exit handlers and the flushing of
    // buffers copied from the test process.
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child still holds its process number and would look alive
    // to a check by number. After this the number belongs to no process, short of quick reuse.
    waitpid(ended, nullptr, 0);
    // The process number stands between .part- and the last dash; the clean-up has to read it from
    // there to tell a dead owner from a living one.
    const std::string dead = kSongFile + ".part-" + std::to_string(ended) + "-1";
    const std::string running = "20018.mp3.part-1-1";  // pid 1 is always there
    writeDataFile("mp3/" + dead, "half a song");
    writeDataFile("mp3/" + running, "still coming");
    writeDataFile("mp3/20019.mp3", "a whole song");
    // Only the dead process's file counts as removed. The file of a living process may still be
    // growing, and a finished song has no .part- suffix.
    EXPECT_EQ(HttpDownLoadingHelper::removeStrayFiles(), 1);
    EXPECT_EQ(songFolder(), (std::vector<std::string>{running, "20019.mp3"}));
}

}  // namespace
