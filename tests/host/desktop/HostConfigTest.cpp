#include <gtest/gtest.h>

#include "CdnConfig.h"
#include "engine/services/AppConfig.h"
#include "host/desktop/HostConfig.h"
#include "tests/engine/TempDir.h"

using host::HostConfig;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

}  // namespace

// The game's defaults must reach the local song CDN as it starts out of the box.
TEST(HostConfig, DefaultsPointAtTheLocalSongCdnWithItsKey) {
    HostConfig config;
    songcdn::CdnConfig cdn;
    EXPECT_EQ(config.get("cdn_base"), "http://" + cdn.host + ":" + std::to_string(cdn.port) + "/");
    EXPECT_EQ(config.get("cdn_key"), cdn.key);
    EXPECT_EQ(config.get("time_service_url"), config.get("cdn_base") + "rest/api3.do?api=mtop.common.getTimestamp");
    EXPECT_EQ(config.get("data_crypto_key"), std::to_string(KORVANE_DATA_CRYPTO_KEY));
    EXPECT_EQ(config.get("ads_mode"), "demo");
    for (const HostConfig::Key& key : HostConfig::keys()) {
        std::string value = key.defaultValue;
        EXPECT_TRUE(key.accept(value)) << key.name << ": its own default must pass its check";
    }
}

TEST(HostConfig, FileLinesSetKeysAndBadLinesAreReportedWithoutStopping) {
    TempDir dir;
    std::string path = dir.write("korvane.conf",
                                 "# local test setup\n"
                                 "\n"
                                 "cdn_base = http://127.0.0.1:9000\n"
                                 "ads_mode=instant\n"
                                 "this line has no equals sign\n"
                                 "no_such_key = 1\n"
                                 "ads_demo_seconds = 0\n"
                                 "  font_cjk =  /fonts/cjk.ttc  \n");
    HostConfig config;
    std::vector<std::string> messages;
    ASSERT_TRUE(config.loadFile(path, messages));
    EXPECT_EQ(config.get("cdn_base"), "http://127.0.0.1:9000/") << "a base gains its trailing slash";
    EXPECT_EQ(config.get("ads_mode"), "instant");
    EXPECT_EQ(config.get("ads_demo_seconds"), "5") << "a rejected value keeps the default";
    EXPECT_EQ(config.get("font_cjk"), "/fonts/cjk.ttc");
    ASSERT_EQ(messages.size(), 3u) << joined(messages);
    EXPECT_NE(messages[0].find(":5:"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("no_such_key"), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("ads_demo_seconds"), std::string::npos) << messages[2];
}

TEST(HostConfig, UnreadableFileIsReported) {
    HostConfig config;
    std::vector<std::string> messages;
    EXPECT_FALSE(config.loadFile("/nonexistent/korvane.conf", messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(config.get("ads_mode"), "demo");
}

TEST(HostConfig, RejectedValuesKeepTheEarlierValue) {
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"cdn_base", "ftp://127.0.0.1/"},  {"cdn_base", "http:///path"},
        {"cdn_base", "http://a b/"},       {"cdn_base", ""},
        {"time_service_url", "127.0.0.1"}, {"cdn_key", "seven77"},
        {"cdn_key", "nine99999"},          {"cdn_key", "has spac"},
        {"ads_mode", "sometimes"},         {"ads_demo_seconds", "-3"},
        {"ads_demo_seconds", "2.5"},       {"data_crypto_key", "4294967296"},
        {"data_crypto_key", "12ab"},       {"font_cjk_index", "-2"},
    };
    for (const Case& c : cases) {
        HostConfig config;
        std::string before = config.get(c.key);
        std::vector<std::string> messages;
        EXPECT_FALSE(config.set(c.key, c.value, "test", messages)) << c.key << " = " << c.value;
        EXPECT_EQ(config.get(c.key), before) << c.key;
        EXPECT_EQ(messages.size(), 1u) << c.key;
    }
}

TEST(HostConfig, SecretsNeverAppearInMessages) {
    HostConfig config;
    std::vector<std::string> messages;
    config.set("cdn_key", "s3cretKeyTooLong", "test", messages);
    config.set("data_crypto_key", "77x77", "test", messages);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(joined(messages).find("s3cretKeyTooLong"), std::string::npos) << joined(messages);
    EXPECT_EQ(joined(messages).find("77x77"), std::string::npos) << joined(messages);
}

// Rejected values come from files and the environment: a message shows them escaped and short, so a line of
// control bytes neither rewrites the terminal nor floods the log, and never shows a secret put on the wrong line.
TEST(HostConfig, RejectedValuesAreShownEscapedAndShortAndNeverWithASecret) {
    HostConfig config;
    std::vector<std::string> messages;
    ASSERT_TRUE(config.set("cdn_key", "Zq8!pL2x", "test", messages));
    struct Case {
        const char* key;
        std::string value;
        std::string shows;
        std::string neverShows;
    } cases[] = {
        {"ads_mode", "red\x1b[31m\r\n\"x\\", "\"red\\x1b[31m\\x0d\\x0a\\\"x\\\\\"", "\x1b"},
        {"ads_mode", std::string(5000, 'a'), "\"" + std::string(64, 'a') + "\"... (5000 bytes)", std::string(65, 'a')},
        {"cdn_base", "Zq8!pL2x", "the value", "Zq8!pL2x"},
        {"cdn_base", "ftp://cdn/?sig=Zq8!pL2x&x=1", "the value", "pL2x"},
        {"cdn_base", "korvane8", "the value", "korvane8"},  // the default key
        {"cdn_key", "Zq8!pL2xx", "the value", "pL2x"},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(config.set(c.key, c.value, "test", messages)) << c.key;
        ASSERT_EQ(messages.size(), 1u) << c.key;
        EXPECT_NE(messages[0].find(c.shows), std::string::npos) << messages[0];
        EXPECT_EQ(messages[0].find(c.neverShows), std::string::npos) << messages[0];
        EXPECT_LT(messages[0].size(), 400u);
    }
    messages.clear();
    config.set(std::string("no\x07key"), "1", "test", messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"no\\x07key\""), std::string::npos) << messages[0];
}

TEST(HostConfig, EnvironmentOverridesTheFile) {
    TempDir dir;
    std::string path = dir.write("korvane.conf", "ads_mode = demo\ncdn_key = fromfile\n");
    EnvGuard env;
    env.set("KORVANE_ADS_MODE", "none");
    env.set("KORVANE_CDN_KEY", "fromenv1");
    env.set("KORVANE_SERVER_BASE", "not a url");
    HostConfig config;
    std::vector<std::string> messages;
    ASSERT_TRUE(config.loadFile(path, messages));
    config.applyEnvironment(messages);
    EXPECT_EQ(config.get("ads_mode"), "none");
    EXPECT_EQ(config.get("cdn_key"), "fromenv1");
    EXPECT_EQ(config.get("server_base"), "http://127.0.0.1:8471/");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("KORVANE_SERVER_BASE"), std::string::npos) << messages[0];
}

TEST(HostConfig, PublishHandsEveryKeyToTheGame) {
    engine::AppConfig::clear();
    HostConfig config;
    std::vector<std::string> messages;
    config.set("cdn_base", "https://127.0.0.1:8443/", "test", messages);
    config.publish();
    EXPECT_EQ(engine::AppConfig::getString(engine::AppConfig::CDN_BASE), "https://127.0.0.1:8443/");
    EXPECT_EQ(engine::AppConfig::getInteger(engine::AppConfig::DATA_CRYPTO_KEY), KORVANE_DATA_CRYPTO_KEY);
    for (const HostConfig::Key& key : HostConfig::keys()) EXPECT_TRUE(engine::AppConfig::has(key.name)) << key.name;
    engine::AppConfig::clear();
}

TEST(HostConfig, DefaultPathFollowsTheEnvironment) {
    EnvGuard env;
    env.set("KORVANE_CONFIG", nullptr);
    env.set("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(HostConfig::defaultPath(), "/tmp/xdg/korvane/korvane.conf");
    env.set("KORVANE_CONFIG", "/etc/korvane.conf");
    EXPECT_EQ(HostConfig::defaultPath(), "/etc/korvane.conf");
}
