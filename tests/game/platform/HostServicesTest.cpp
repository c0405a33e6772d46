// Native banners, remote configuration, sharing, game services and the battle service: the host methods
// they call, their answers when the host lacks them, and how the host's reports come back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "platform/CSocialShareDelegate.h"
#include "platform/GameCenterPlatform.h"
#include "platform/MultiplayerMessage.h"
#include "platform/MultiplayerServicePlatform.h"
#include "platform/NativeAdsDelegate.h"
#include "platform/RemoteConfigLibrary.h"
#include "platform/ServiceCallbacks.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Lines = std::vector<std::string>;

using HostServicesTest = GameTestFixture;

// No host methods are registered here, so the calls have to fall back by themselves: remote
// configuration returns the caller's default, the others a fixed answer such as 0, false, an empty
// text or rank -1.
TEST_F(HostServicesTest, MissingHostMethodsAnswerDefaults) {
    EXPECT_FLOAT_EQ(NativeAdsDelegate::getInstance()->getBannerHeight(), 0.0f);
    NativeAdsDelegate::getInstance()->showNativeBanner(true);
    auto* remote = RemoteConfigLibrary::getInstance();
    EXPECT_EQ(remote->getString("k", "fallback"), "fallback");
    EXPECT_TRUE(remote->getBoolean("k", true));
    EXPECT_EQ(remote->getLong("k", 42), 42);
    EXPECT_DOUBLE_EQ(remote->getDouble("k", 2.5), 2.5);
    EXPECT_EQ(CSocialShareDelegate::getInstance()->getSharePlatform(), 0);
    EXPECT_FALSE(GameCenterPlatform::getInstance()->isConnected());
    EXPECT_EQ(GameCenterPlatform::getInstance()->getTopScore("board"), "");
    EXPECT_EQ(GameCenterPlatform::getInstance()->getTopScore(), 88245);
    EXPECT_EQ(GameCenterPlatform::getInstance()->getTmpRank(), -1);
    EXPECT_FALSE(MultiplayerServicePlatform::getInstance()->isBattleAvailable());
    EXPECT_EQ(MultiplayerServicePlatform::getInstance()->getPlayerName(), "");
}

// fakeHost registers a host method by class, name and signature, with an optional canned answer,
// and hostCalls collects the calls as text. The registrations come first, or the calls would take
// the fallback path tested above.
TEST_F(HostServicesTest, CallsReachTheHostWithTheirSignatures) {
    const std::string share = CSocialShareDelegate::kClassPath, games = GameCenterPlatform::kClassPath,
                      battle = MultiplayerServicePlatform::kClassPath, native = NativeAdsDelegate::kClassPath,
                      remote = RemoteConfigLibrary::kClassPath;
    const std::string s3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    // In a JNI signature the arguments stand in brackets and the result follows: (I)V takes an int
    // and returns nothing, and J is a long.
    fakeHost(native, "setVerticalGravity", "(I)V");
    fakeHost(native, "showBanner", "(Z)V");
    fakeHost(NativeAdsDelegate::kAppWallClassPath, "start", "()V");
    fakeHost(remote, "getLong", "(Ljava/lang/String;)J", engine::HostBridge::Value(7LL));
    // The signature promises text but the answer is the number 3, so getString reaches the host,
    // gets no text and gives back the caller's "dflt".
    fakeHost(remote, "getString", "(Ljava/lang/String;)Ljava/lang/String;", engine::HostBridge::Value(3));
    fakeHost(share, "facebookShare", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    fakeHost(share, "twitterShare", s3);
    fakeHost(share, "systemShare", s3);
    fakeHost(share, "feedback", "()V");
    fakeHost(games, "incrementAchievement", GameCenterPlatform::kIncrementSignature);
    fakeHost(games, "showAchievement", "()V");
    fakeHost(games, "getLeaderboardRank", "(Ljava/lang/String;)Ljava/lang/String;",
             engine::HostBridge::Value(std::string("12")));
    fakeHost(battle, "sendMessage", "(Ljava/lang/String;)V");

    NativeAdsDelegate::getInstance()->setVerticalGravity(80);
    NativeAdsDelegate::getInstance()->showNativeBanner(false);
    NativeAdsDelegate::getInstance()->showNativeAppWall();
    EXPECT_EQ(RemoteConfigLibrary::getInstance()->getLong("level", 1), 7);
    EXPECT_EQ(RemoteConfigLibrary::getInstance()->getString("name", "dflt"), "dflt") << "a number is no text";
    SocialShareInfo info;
    info.title = "T";
    info.text = "X";
    info.link = "L";
    info.image = "I";
    // Five platform numbers lead to three share calls in the log, so the others add nothing to it.
    // The calls take different parts of info: facebookShare all four texts, twitterShare no title,
    // systemShare no image.
    for (int platform : {1, 2, 3, 4, 0}) {
        info.platform = platform;
        CSocialShareDelegate::getInstance()->socialShare(info);
    }
    CSocialShareDelegate::getInstance()->doFeedback();
    GameCenterPlatform::getInstance()->incrementAchievement("ach", 3);
    GameCenterPlatform::getInstance()->showAchievements();
    EXPECT_EQ(GameCenterPlatform::getInstance()->getRank("board"), "12");
    // The host receives one JSON text, so the quotes in hit "3" must come out escaped, or they
    // would end the value early.
    MultiplayerServicePlatform::getInstance()->sendMessage(1, "hit \"3\"");
    // Comparing the whole log checks order and arguments together. The defaults 1 and "dflt" do
    // not appear in getLong(level) and getString(name): they stay on the game's side.
    EXPECT_EQ(hostCalls,
              (Lines{"setVerticalGravity(80)", "showBanner(false)", "start()", "getLong(level)", "getString(name)",
                     "facebookShare(T, X, L, I)", "twitterShare(X, L, I)", "systemShare(T, X, L)", "feedback()",
                     "incrementAchievement(ach, 3)", "showAchievement()", "getLeaderboardRank(board)",
                     "sendMessage({\"type\":1,\"value\":\"hit \\\"3\\\"\"})"}));
}

TEST_F(HostServicesTest, BattleMessageWireFormatRoundTrips) {
    struct Case {
        int type;
        std::string value;
    };
    // The values probe the text encoding: empty, non-ASCII, quotes and backslashes, and very long.
    // The one with a zero byte needs the explicit length 3, since the literal alone would be cut
    // after the a.
    const Case cases[] = {
        {0, "12"}, {2, ""}, {7, "ünïcödé \"quoted\" \\ /"}, {-3, std::string("a\0b", 3)}, {1, std::string(10000, 'x')}};
    for (const Case& c : cases) {
        engine::RefPtr<MultiplayerMessage> out(MultiplayerMessage::create(c.type, c.value));
        const std::string wire = out->toJson();
        EXPECT_EQ(wire.rfind("{\"type\":" + std::to_string(c.type) + ",\"value\":\"", 0), 0u) << wire;
        engine::RefPtr<MultiplayerMessage> back(MultiplayerMessage::create(wire));
        ASSERT_TRUE(back) << wire;
        EXPECT_EQ(back->getType(), c.type);
        EXPECT_EQ(back->getValue(), c.value);
    }
    // Both members are required with exact types: "1" and 1.5 are no type, 2 is no value, and the
    // last text fails because its closing brace is missing.
    for (const char* bad :
         {"", "not json", "[1,2]", "\"text\"", "{\"type\":1}", "{\"value\":\"v\"}", "{\"type\":\"1\",\"value\":\"v\"}",
          "{\"type\":1.5,\"value\":\"v\"}", "{\"type\":1,\"value\":2}", "{\"type\":1,\"value\":\"v\""}) {
        EXPECT_EQ(MultiplayerMessage::create(std::string(bad)), nullptr) << bad;
    }
    EXPECT_EQ(MultiplayerMessage::create(static_cast<const char*>(nullptr)), nullptr);
    // The brackets balance, so this is well-formed JSON nested 200000 deep; a parser that recurses
    // once a level could exhaust the stack before refusing it.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_EQ(MultiplayerMessage::create(deep), nullptr) << "deep nesting is no message and no crash";
}

// The Java_ functions are called directly, as the host would through JNI, and carry its reports to
// the callbacks stored on the singletons. The battle callbacks all append to heard, so its order
// shows what ran and when.
TEST_F(HostServicesTest, BattleReportsReachTheStoredCallbacks) {
    auto* battle = MultiplayerServicePlatform::getInstance();
    Lines heard;
    battle->setGameStartCallback([&](int n) { heard.push_back("start " + std::to_string(n)); });
    battle->setOpponentLeftCallback([&] { heard.push_back("left"); });
    battle->setMessageCallback([&](MultiplayerMessage* m) {
        heard.push_back("message " + std::to_string(m->getType()) + " " + m->getValue());
    });
    battle->setOpponentJoinedCallback(
        [&](const std::string& n, const std::string& a) { heard.push_back(n + "@" + a); });
    battle->setRoomCreatedCallback([&](bool ok) { heard.push_back(ok ? "room" : "no room"); });

    // A report with one null text is dropped whole: the joined callback does not run and the room
    // stays empty.
    Java_cn_vantoral_toolkit_MultiplayerGameService_onOpponentJoined("Ada", nullptr);
    EXPECT_FALSE(battle->isOpponentInRoom()) << "a null text is ignored";
    Java_cn_vantoral_toolkit_MultiplayerGameService_onOpponentJoined("Ada", "http://a/1.png");
    EXPECT_TRUE(battle->isOpponentInRoom());
    EXPECT_EQ(battle->getOpponentName(), "Ada");
    // Type 0 starts the game if its value is a whole number: "17" gives start 17, while "" and
    // "17x" give nothing. Types 1 and 5 go to the message callback, the latter with an empty
    // value, type 2 runs the opponent-left callback, and garbage is dropped.
    for (const char* json : {"{\"type\":0,\"value\":\"17\"}", "{\"type\":0,\"value\":\"\"}",
                             "{\"type\":0,\"value\":\"17x\"}", "{\"type\":1,\"value\":\"pos 3\"}",
                             "{\"type\":5,\"value\":\"\"}", "garbage", "{\"type\":2,\"value\":\"\"}"}) {
        Java_cn_vantoral_toolkit_MultiplayerGameService_onGameMessageReceived(json);
    }
    Java_cn_vantoral_toolkit_MultiplayerGameService_onGameMessageReceived(nullptr);
    EXPECT_FALSE(battle->isOpponentInRoom()) << "type 2 is the opponent leaving";
    Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomCreationFinished(true);
    Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomCreationFinished(false);  // one-shot: nobody hears
    EXPECT_EQ(heard, (Lines{"Ada@http://a/1.png", "start 17", "message 1 pos 3", "message 5 ", "left", "room"}));

    auto* share = CSocialShareDelegate::getInstance();
    std::string error;
    share->setShareErrorCallback([&](const std::string& m) { error = m; });
    Java_cn_vantoral_toolkit_SocialShareLibrary_onShareError("no app");
    EXPECT_EQ(error, "no app");
    // The error callback stays stored after a report, unlike the room and height ones, and a null
    // text reaches it as an empty one, so error changes from "no app" to "".
    Java_cn_vantoral_toolkit_SocialShareLibrary_onShareError(nullptr);
    EXPECT_EQ(error, "");

    int measured = 0;
    NativeAdsDelegate::getInstance()->setBannerHeightCallback([&] { ++measured; });
    Java_cn_vantoral_toolkit_AdmobNativeUtils_onBannerHeightMeasured();
    Java_cn_vantoral_toolkit_AdmobNativeUtils_onBannerHeightMeasured();
    EXPECT_EQ(measured, 1) << "the height callback runs once";
}

}  // namespace
