// The online clients against the local maker's server, started once for the suite on a free loopback port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MakerServerProcess.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Director.h"
#include "engine/services/AppConfig.h"
#include "online/CHttpServer.h"
#include "online/COnlineParamsManager.h"
#include "online/CWorldBestRecordManager.h"
#include "online/OnlineProtocol.h"
#include "platform/ConfigKeys.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Params = std::list<OnlineParamModel>;
using Records = std::list<WorldBestRecordModel>;
const std::string kKey = "korvane-records";

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// One server process serves the suite, and SetUp resets it before each test. A test switches the
// reply mode, calls a client singleton, runs frames with pumpUntil until that client has nothing
// pending, then checks what the callbacks heard or the server logged. Requests are asynchronous,
// so a check made before the pumping could see nothing yet.
class OnlineClientsTest : public GameTestFixture {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<korvane_test::MakerServerProcess>(std::vector<std::string>{"--key", kKey});
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        GameTestFixture::SetUp();
        ASSERT_GT(server->port(), 0) << "the maker's server must start";
        // The tests compare whole request and record lists, and several leave a failing or slow
        // reply mode behind, so the next one must begin from a reset server.
        ASSERT_TRUE(server->admin("/admin/reset"));
        // base() has to end in a slash, because CHttpServer puts api/Promotion?type= straight
        // after it.
        engine::AppConfig::set(ConfigKeys::SERVER_BASE, server->base());
    }

    /// Runs frames in real time until `done` or 10 s.
    template <typename Done>
    static bool pumpUntil(Done done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
            // The pause leaves the network and the server time to work. The frame step stays 1/60
            // s however short the turn was, so game time can run ahead of the clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // calls tells silence from failure: the "code-500" mode gives calls 1 with success false,
    // while "dropped" leaves calls at 0 with the same false.
    struct Heard {
        int calls = 0;
        bool success = false;
        Params params;
        Records records;
    };
    // Waits for the manager's pending count instead of the callback, because several reply modes
    // do not call back at all. The callback writes into the local heard, so the request has to be
    // finished before heard is returned.
    Heard listParams() {
        Heard heard;
        auto* manager = COnlineParamsManager::getInstance();
        manager->listOnlineParams("korvane", [&heard](bool ok, Params p) {
            ++heard.calls;
            heard.success = ok;
            heard.params = std::move(p);
        });
        EXPECT_TRUE(pumpUntil([manager] { return manager->getPendingCount() == 0; }));
        return heard;
    }
    Heard listRecords() {
        Heard heard;
        auto* manager = CWorldBestRecordManager::getInstance();
        manager->listBestRecords("korvane", [&heard](bool ok, Records r) {
            ++heard.calls;
            heard.success = ok;
            heard.records = std::move(r);
        });
        EXPECT_TRUE(pumpUntil([manager] { return manager->getPendingCount() == 0; }));
        return heard;
    }

    static inline std::unique_ptr<korvane_test::MakerServerProcess> server;
};

// Both list services must sort replies into the same three outcomes: a callback with success, a
// callback with failure and an empty list for another code, and no callback for an unusable reply
// or an HTTP error.
TEST_F(OnlineClientsTest, ReplyEnvelopeRulesForBothListServices) {
    struct Case {
        const char* mode;
        int calls;
        bool success;
        Params params;
        Records records;
    };
    // The records case submits (1, 10) first, so "ok" lists it.
    const Case cases[] = {
        {"ok", 1, true, {{"ad_interval", "3"}, {"promo", "on"}}, {{1, 10}}},
        {"skips", 1, true, {{"a", "1"}, {"b", "2"}}, {{1, 10}, {5, 50}}},
        {"code-500", 1, false, {}, {}},
        {"nested", 1, true, {}, {}},
        {"no-message", 0, false, {}, {}},
        {"malformed", 0, false, {}, {}},
        {"truncated", 0, false, {}, {}},
        {"dropped", 0, false, {}, {}},
        {"status-500", 0, false, {}, {}},
    };
    CWorldBestRecordManager::getInstance()->setBestRecord("korvane", kKey, 1, 10);
    // Requests run side by side, so without this wait the first list request could overtake the
    // record and come back without {1, 10}.
    ASSERT_TRUE(pumpUntil([] { return CWorldBestRecordManager::getInstance()->getPendingCount() == 0; }));
    for (const Case& c : cases) {
        ASSERT_TRUE(server->admin(std::string("/admin/reply?mode=") + c.mode)) << c.mode;
        Heard params = listParams();
        EXPECT_EQ(params.calls, c.calls) << c.mode;
        EXPECT_EQ(params.success, c.success) << c.mode;
        EXPECT_EQ(params.params, c.params) << c.mode;
        Heard records = listRecords();
        EXPECT_EQ(records.calls, c.calls) << c.mode;
        EXPECT_EQ(records.success, c.success) << c.mode;
        EXPECT_EQ(records.records, c.records) << c.mode;
    }
}

TEST_F(OnlineClientsTest, EnvelopeParsingAsPlainFunctions) {
    struct Case {
        std::string body;
        bool taken, success;
        size_t count;
    };
    // Message must be present, though null will do; without it the reply is not taken despite Code
    // 200. Success also needs Code to be the integer 200: the text "200" and 200.0 are taken but
    // fail, and the item sent with the former is not delivered. Data that is an object gives
    // success with 0 items. In the last row k2 has no ParamValue and is skipped, so the count is
    // 1.
    const Case cases[] = {
        {R"({"Code":200,"Data":[],"Message":""})", true, true, 0},
        {R"({"Code":200,"Data":[{"ParamKey":"k","ParamValue":"v"}]})", false, false, 0},
        {R"({"Code":200,"Data":{"ParamKey":"k","ParamValue":"v"},"Message":""})", true, true, 0},
        {R"({"Code":"200","Data":[{"ParamKey":"k","ParamValue":"v"}],"Message":""})", true, false, 0},
        {R"({"Code":200.0,"Data":[],"Message":null})", true, false, 0},
        {R"([{"Code":200,"Data":[],"Message":""}])", false, false, 0},
        {"", false, false, 0},
        {R"({"Code":200,"Data":[{"ParamKey":"k","ParamValue":"v"},{"ParamKey":"k2"}],"Message":"x"})", true, true, 1},
    };
    for (const Case& c : cases) {
        Params params;
        OnlineReply reply = parseOnlineParamsReply(c.body, params);
        EXPECT_EQ(reply.taken, c.taken) << c.body;
        EXPECT_EQ(reply.success, c.success) << c.body;
        EXPECT_EQ(params.size(), c.count) << c.body;
    }
}

TEST_F(OnlineClientsTest, WorldRecordIsSignedWithSha1AndTheKeyNeverTravels) {
    // sha1("sn=a&type=1&record=50&key=korvane-records"), computed outside the game's code.
    const std::string expected = "92fe842a9f1bb3b8b3557b939152d418856df38c";
    EXPECT_EQ(worldRecordSignText("a", 1, 50, kKey), "sn=a&type=1&record=50&key=korvane-records");
    // A signed 32-bit value would turn 3000000000 into -1294967296 and so change the signed text.
    EXPECT_EQ(worldRecordSignText("b", 2, 3000000000L, "k"), "sn=b&type=2&record=3000000000&key=k")
        << "a record beyond 32 bits is signed whole";
    auto* manager = CWorldBestRecordManager::getInstance();
    manager->setBestRecord("a", kKey, 1, 50);
    // The client sends this one too; the refusal comes from the server, so three requests are
    // logged but two records are listed.
    manager->setBestRecord("a", "wrong key", 2, 70);
    manager->setBestRecord("my app", kKey, 3, 30);  // escaped on the wire, signed as given
    ASSERT_TRUE(pumpUntil([manager] { return manager->getPendingCount() == 0; }));
    // Requests run side by side and arrive in any order; sorted, the first two are sn=a's.
    const std::vector<std::string> requests = sorted(server->requests());
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "POST /api/WorldBestRecord/Set?sn=a&type=1&record=50&sign=" + expected);
    EXPECT_EQ(requests[2].rfind("POST /api/WorldBestRecord/Set?sn=my%20app&type=3&record=30&sign=", 0), 0u);
    for (const std::string& r : requests) EXPECT_EQ(r.find("key"), std::string::npos) << r;
    // The list is asked for as korvane yet holds records sent as a and my app, so the server does
    // not separate them by sn.
    Heard heard = listRecords();
    EXPECT_TRUE(heard.success);
    EXPECT_EQ(heard.records, (Records{{1, 50}, {3, 30}})) << "the wrongly signed record was refused";
}

TEST_F(OnlineClientsTest, PromotionAddressTagsAndHandlers) {
    auto* promotions = CHttpServer::getInstance();
    promotions->setFilterIdAutoPlatform("xyz");
    EXPECT_EQ(promotions->getFilterId(), "Android_xyz");
    EXPECT_EQ(promotions->getPromotionBaseUrl(), server->base() + "api/Promotion?type=");
    std::vector<std::string> heard;
    // Handlers are found by the type as text, so the reply to send(3, ...) goes to "3". They stay
    // registered after a reply, which the failing round below relies on.
    promotions->setHandler("3", [&](const std::string& reply) { heard.push_back("3:" + reply); });
    promotions->setHandler("4", [&](const std::string& reply) { heard.push_back("4:" + reply); });
    promotions->send(3, true, "");
    promotions->send(4, false, "com.a,com.b");
    promotions->send(9, true, "");  // no handler: dropped
    ASSERT_TRUE(pumpUntil([promotions] { return promotions->getPendingCount() == 0; }));
    // Requests run side by side: they arrive and complete in any order.
    std::sort(heard.begin(), heard.end());
    // The second argument of send picks GET for true and POST for false, and the POST carries the
    // installed list in its address with the comma escaped as %2C. Type 9 is still requested: what
    // gets dropped is its reply.
    EXPECT_EQ(sorted(server->requests()),
              (std::vector<std::string>{"GET /api/Promotion?type=3&sn=Android_xyz",
                                        "GET /api/Promotion?type=9&sn=Android_xyz",
                                        "POST /api/Promotion?type=4&sn=Android_xyz&installed=com.a%2Ccom.b"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"3:{\"type\":\"3\",\"sn\":\"Android_xyz\",\"apps\":[]}",
                                               "4:{\"type\":\"4\",\"sn\":\"Android_xyz\",\"apps\":[]}"}));

    heard.clear();
    // On an HTTP failure a promotion handler hears "HttpError", where the list callbacks stay
    // silent.
    ASSERT_TRUE(server->admin("/admin/reply?mode=status-500"));
    promotions->send(3, true, "");
    promotions->send(server->base() + "api/Promotion?type=4", "4", true);
    ASSERT_TRUE(pumpUntil([promotions] { return promotions->getPendingCount() == 0; }));
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"3:HttpError", "4:HttpError"}));
}

TEST_F(OnlineClientsTest, SlowRepliesAndReplacedCallbacks) {
    // Slow but within the client's time: the reply counts.
    ASSERT_TRUE(server->admin("/admin/reply?mode=ok&delay-ms=300"));
    Heard slow = listParams();
    EXPECT_EQ(slow.calls, 1);
    EXPECT_TRUE(slow.success);

    // A second request before the first reply: both replies go to the newer callback.
    int first = 0, second = 0;
    auto* manager = COnlineParamsManager::getInstance();
    // The 300 ms delay is still set, so the second call comes before the first reply and replaces
    // the callback while both requests are under way.
    manager->listOnlineParams("korvane", [&first](bool, Params) { ++first; });
    manager->listOnlineParams("korvane", [&second](bool, Params) { ++second; });
    ASSERT_TRUE(pumpUntil([manager] { return manager->getPendingCount() == 0; }));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);

    // Slower than the client waits: nothing for the lists, "HttpError" for a promotion.
    engine::network::HttpClient::getInstance()->setTimeoutForRead(1);
    ASSERT_TRUE(server->admin("/admin/reply?mode=ok&delay-ms=2500"));
    // Giving up must still clear the pending count, or listRecords would run into the 10 s limit
    // and fail.
    Heard late = listRecords();
    EXPECT_EQ(late.calls, 0);
    std::string promotion;
    CHttpServer::getInstance()->setHandler("1", [&](const std::string& reply) { promotion = reply; });
    CHttpServer::getInstance()->send(1, true, "");
    ASSERT_TRUE(pumpUntil([] { return CHttpServer::getInstance()->getPendingCount() == 0; }));
    EXPECT_EQ(promotion, "HttpError");
}

TEST_F(OnlineClientsTest, ManagerGoneBeforeTheReplyIsSilent) {
    ASSERT_TRUE(server->admin("/admin/reply?mode=ok&delay-ms=300"));
    int calls = 0;
    COnlineParamsManager::getInstance()->listOnlineParams("korvane", [&calls](bool, Params) { ++calls; });
    // The reply is still held back by the 300 ms delay when the manager goes, so it arrives with
    // its receiver destroyed.
    COnlineParamsManager::destroyInstance();
    // With the manager gone there is no pending count to wait on, so frames run for a fixed 700
    // ms, which outlasts the delay.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until) {
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
