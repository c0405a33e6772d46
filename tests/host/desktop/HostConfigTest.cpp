/*
 * Follows a configuration value from its default through file, environment variable and flag into
 * HostConfig, and from there into engine::AppConfig. The table in keyRows() drives two tests, one
 * on what a key takes or refuses and one on whether the sources agree; the others fix order of
 * precedence, wording of messages, secrecy and the default path. Refusals are collected as text in
 * a messages vector, so tests count its entries as well as search them. HostConfig objects are
 * built afresh inside the tests, while the process environment, changed through EnvGuard, and
 * AppConfig are shared by the whole process.
 */
#include <gtest/gtest.h>

#include "CdnConfig.h"
#include "engine/services/AppConfig.h"
#include "game/platform/ConfigKeys.h"
#include "host/desktop/CommandLine.h"
#include "host/desktop/DesktopConfigKeys.h"
#include "host/desktop/HostConfig.h"
#include "tests/engine/TempDir.h"

using host::CommandLine;
using host::DesktopConfigKeys;
using host::HostConfig;

namespace {

// The newline after each entry keeps neighbours apart, so one search covers all messages without
// matching text that merely runs from the end of one into the start of the next.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// Values of every key: taken as written, of the right shape but outside what the key takes, and not of
// its shape at all (not a number, not an address). None has spaces at its ends, which the file drops.
struct KeyRow {
    // Compared by address with the entries of HostConfig::keys(), so it has to point at the key
    // object itself; a copy with the same name would count as not listed.
    const engine::ConfigKey* key;
    // These must come back from get() character for character, so write them in their final form:
    // a base address needs its trailing slash here, because one without it gains a slash and would
    // no longer equal the input.
    std::vector<std::string> valid;
    std::vector<std::string> outOfRange;
    std::vector<std::string> malformed;
    // When false, the empty string joins the refused values; when true, setting it must succeed.
    bool emptyTaken;
};

// A key added to HostConfig::keys() needs a row here, or the coverage loop of the range test
// fails. The rows live in a function static, so the references and key pointers taken from them
// hold for the whole run.
const std::vector<KeyRow>& keyRows() {
    // Rows sit on the edges where there is a range: for MAX_FPS 10 and 1000 are taken, 9 and 1001
    // refused. The CDN_KEY samples separate length from content: "seven77" has seven characters
    // and "nine99999" nine, while "has spac" and "tab\tkey8" have the right eight but contain a
    // space or a tab. An empty outOfRange list means the key has no sample of the right shape that
    // is still refused.
    static const std::vector<KeyRow> rows = {
        {&ConfigKeys::CDN_BASE,
         {"http://127.0.0.1:9000/", "https://cdn.invalid/songs/"},
         {"ftp://127.0.0.1/"},
         {"127.0.0.1", "http:///path", "http://a b/"},
         false},
        {&ConfigKeys::CDN_KEY, {"korvane8", "k3y!K3Y~"}, {"seven77", "nine99999"}, {"has spac", "tab\tkey8"}, false},
        {&ConfigKeys::TIME_SERVICE_URL,
         {"http://127.0.0.1:8470/rest/api3.do?api=mtop.common.getTimestamp"},
         {"ftp://127.0.0.1/t"},
         {"127.0.0.1", "http://h/\x01"},
         false},
        {&ConfigKeys::SERVER_BASE, {"http://127.0.0.1:8471/"}, {"file:///srv/"}, {"not a url"}, false},
        {&ConfigKeys::DATA_CRYPTO_KEY,
         {"-2147483648", "2147483647", "85"},
         {"4294967296", "-2147483649"},
         {"12ab", "0x55", "1e3"},
         false},
        {&ConfigKeys::AUDIO_OFFSET_MS, {"-1000", "1000", "+40", "0"}, {"1001", "-1001"}, {"40ms", "4.5", "-"}, true},
        {&DesktopConfigKeys::ADS_MODE, {"demo", "instant", "none"}, {"sometimes"}, {"Demo", "demo|none"}, false},
        {&DesktopConfigKeys::ADS_DEMO_SECONDS, {"1", "120"}, {"0", "121", "-3"}, {"2.5", "five"}, false},
        {&DesktopConfigKeys::FONT_LATIN, {"/fonts/Noto Sans.ttf"}, {}, {"bad\x01name"}, true},
        {&DesktopConfigKeys::FONT_ARABIC, {"/fonts/arabic.ttf"}, {}, {"\x7f"}, true},
        {&DesktopConfigKeys::FONT_HEBREW, {"hebrew.ttf"}, {}, {"a\x1b[0m"}, true},
        {&DesktopConfigKeys::FONT_THAI, {"/usr/share/fonts/thai.otf"}, {}, {"x\x02"}, true},
        {&DesktopConfigKeys::FONT_CJK, {"/fonts/cjk.ttc"}, {}, {"\x03/fonts/cjk.ttc"}, true},
        {&DesktopConfigKeys::FONT_CJK_INDEX, {"-1", "0", "63"}, {"-2", "64"}, {"one", "1.0"}, false},
        {&DesktopConfigKeys::WINDOW_SIZE,
         {"100x100", "720x1280", "16384X16384"},
         {"99x720", "720x16385"},
         {"huge", "720", "720x-960", "x"},
         true},
        {&DesktopConfigKeys::FULLSCREEN, {"0", "1"}, {"2"}, {"yes", "on"}, true},
        {&ConfigKeys::MUSIC_VOLUME, {"0", "100", "40"}, {"-1", "101"}, {"5x", "loud"}, true},
        {&ConfigKeys::EFFECTS_VOLUME, {"0", "100"}, {"150", "-1"}, {"5x", "half"}, true},
        {&DesktopConfigKeys::MAX_FPS, {"10", "60", "1000"}, {"9", "1001", "0"}, {"12.5", "fast"}, true},
        {&DesktopConfigKeys::MUSIC_CHOOSER, {"none", "/usr/bin/zenity", "kdialog"}, {}, {"zen\x01ity"}, true},
    };
    return rows;
}

}  // namespace

// The game's defaults must reach the local song CDN as it starts out of the box.
TEST(HostConfig, DefaultsPointAtTheLocalSongCdnWithItsKey) {
    HostConfig config;
    songcdn::CdnConfig cdn;
    // The expected address is put together from the CDN's own defaults, so changing host or port
    // on one side alone fails here.
    EXPECT_EQ(config.get(ConfigKeys::CDN_BASE), "http://" + cdn.host + ":" + std::to_string(cdn.port) + "/");
    EXPECT_EQ(config.get(ConfigKeys::CDN_KEY), cdn.key);
    EXPECT_EQ(config.get(ConfigKeys::TIME_SERVICE_URL),
              config.get(ConfigKeys::CDN_BASE) + "rest/api3.do?api=mtop.common.getTimestamp");
    EXPECT_EQ(config.get(ConfigKeys::DATA_CRYPTO_KEY), std::to_string(KORVANE_DATA_CRYPTO_KEY));
    EXPECT_EQ(config.get(DesktopConfigKeys::ADS_MODE), "demo");
    for (const engine::ConfigKey* key : HostConfig::keys()) {
        // accept() gets a local copy of the default, so whatever it does to its argument cannot
        // reach the key.
        std::string value = key->defaultValue();
        EXPECT_TRUE(key->accept(value)) << key->name() << ": its own default must pass its check";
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
    EXPECT_EQ(config.get(ConfigKeys::CDN_BASE), "http://127.0.0.1:9000/") << "a base gains its trailing slash";
    EXPECT_EQ(config.get(DesktopConfigKeys::ADS_MODE), "instant");
    EXPECT_EQ(config.get(DesktopConfigKeys::ADS_DEMO_SECONDS), "5") << "a rejected value keeps the default";
    EXPECT_EQ(config.get(DesktopConfigKeys::FONT_CJK), "/fonts/cjk.ttc");
    // Asserted rather than expected, because the lines below index the vector and would read past
    // its end if a message were missing.
    ASSERT_EQ(messages.size(), 3u) << joined(messages);
    EXPECT_NE(messages[0].find(":5:"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("no_such_key"), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("ads_demo_seconds"), std::string::npos) << messages[2];
}

TEST(HostConfig, UnreadableFileIsReported) {
    HostConfig config;
    std::vector<std::string> messages;
    // False is kept for a file that cannot be read at all; bad lines inside a readable file still
    // return true. The defaults stay in force.
    EXPECT_FALSE(config.loadFile("/nonexistent/korvane.conf", messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(config.get(DesktopConfigKeys::ADS_MODE), "demo");
}

TEST(HostConfig, EveryKeyTakesItsRangeAndAnythingElseKeepsTheEarlierValueWithOneLine) {
    for (const engine::ConfigKey* key : HostConfig::keys()) {
        // Looks for gaps between the two lists, so a key without samples cannot slip through the
        // checks below unnoticed.
        bool listed = false;
        for (const KeyRow& row : keyRows()) listed = listed || row.key == key;
        EXPECT_TRUE(listed) << key->name() << " has no row in the table of values";
    }
    for (const KeyRow& row : keyRows()) {
        const engine::ConfigKey& key = *row.key;
        for (const std::string& value : row.valid) {
            // A new object for each value: with a shared one, a set() that did nothing could pass
            // on what an earlier value left behind.
            HostConfig config;
            std::vector<std::string> messages;
            EXPECT_TRUE(config.set(key, value, "test", messages)) << key.name() << " = " << value;
            EXPECT_EQ(config.get(key), value);
        }
        // Both kinds of bad value must have the same effect, so they are checked as one list:
        // false returned, value unchanged, exactly one message.
        std::vector<std::string> refused = row.outOfRange;
        refused.insert(refused.end(), row.malformed.begin(), row.malformed.end());
        if (!row.emptyTaken) refused.push_back("");
        for (const std::string& value : refused) {
            HostConfig config;
            const std::string before = config.get(key);
            std::vector<std::string> messages;
            EXPECT_FALSE(config.set(key, value, "test", messages)) << key.name() << " = " << value;
            EXPECT_EQ(config.get(key), before) << key.name();
            ASSERT_EQ(messages.size(), 1u) << key.name();
            EXPECT_NE(messages[0].find(key.name()), std::string::npos) << messages[0];
            // The message shows the value in its printable form and in quotes, so the expected
            // text is built the same way instead of searching for the raw bytes.
            const std::string shown = "\"" + engine::ConfigKey::printable(value) + "\"";
            // One comparison covers both directions: an ordinary key must show the refused value,
            // and a secret key must not.
            EXPECT_EQ(messages[0].find(shown) != std::string::npos, !key.isSecret()) << messages[0];
        }
        if (row.emptyTaken) {
            HostConfig config;
            std::vector<std::string> messages;
            EXPECT_TRUE(config.set(key, "", "test", messages)) << key.name() << " takes the empty value";
        }
    }
}

// A value means the same wherever it is written: the file, KORVANE_<KEY>, or the flag that sets the key.
TEST(HostConfig, TheFileTheEnvironmentAndTheFlagsAgreeOnEveryValue) {
    for (const KeyRow& row : keyRows()) {
        const engine::ConfigKey& key = *row.key;
        // Stays null for a key that no flag with an argument sets; then only file and environment
        // are compared. Flags without an argument are passed over because they cannot carry the
        // sample value.
        const CommandLine::Flag* flag = nullptr;
        for (const CommandLine::Flag& f : CommandLine::flags()) {
            if (f.key == row.key && !f.argument.empty()) flag = &f;
        }
        std::vector<std::string> values = row.valid;
        values.insert(values.end(), row.outOfRange.begin(), row.outOfRange.end());
        values.insert(values.end(), row.malformed.begin(), row.malformed.end());
        values.push_back("");
        for (const std::string& value : values) {
            SCOPED_TRACE(std::string(key.name()) + " = \"" + value + "\"");
            TempDir dir;
            HostConfig fromFile;
            std::vector<std::string> fileMessages;
            ASSERT_TRUE(
                fromFile.loadFile(dir.write("k.conf", std::string(key.name()) + " = " + value + "\n"), fileMessages));
            EnvGuard env;
            env.set(HostConfig::environmentName(key.name()), value.c_str());
            HostConfig fromEnvironment;
            std::vector<std::string> environmentMessages;
            fromEnvironment.applyEnvironment(environmentMessages);
            // Only the number of messages is compared, as the texts name different origins: a line
            // of the file or the variable.
            EXPECT_EQ(fileMessages.size(), environmentMessages.size());
            EXPECT_EQ(fromFile.get(key), fromEnvironment.get(key));
            if (!flag) continue;
            const char* argv[] = {"korvane", flag->name.c_str(), value.c_str()};
            host::HostOptions options;
            std::string error;
            // For flags the check happens in parse(), which reports through its result and error.
            // That is why applyCommandLine() must have nothing left to complain about below, even
            // after a refusal.
            const bool flagTook = CommandLine::parse(3, argv, options, error) == CommandLine::Result::Run;
            HostConfig fromFlag;
            std::vector<std::string> flagMessages;
            fromFlag.applyCommandLine(options, flagMessages);
            EXPECT_TRUE(flagMessages.empty());
            // Keys that take the empty value from a file still refuse it as a flag, so the two
            // comparisons below would not hold for it.
            if (value.empty()) {
                EXPECT_FALSE(flagTook) << "a flag always names a value; leaving it unset is the file's to say";
                continue;
            }
            EXPECT_EQ(flagTook, fileMessages.empty()) << error;
            // Also runs for refused values: parse() must not leave one behind in the options, so
            // both objects then hold the default.
            EXPECT_EQ(fromFlag.get(key), fromFile.get(key));
        }
    }
}

// Each source gives the same key its own number, 10, 20 and 30, so the value read back tells which
// one won. The calls follow the order file, environment, command line, with a check after each of
// the last two.
TEST(HostConfig, FlagsWinOverTheEnvironmentWhichWinsOverTheFile) {
    TempDir dir;
    EnvGuard env;
    env.set("KORVANE_MUSIC_VOLUME", "20");
    const char* argv[] = {"korvane", "--music-volume=30"};
    host::HostOptions options;
    std::string error;
    ASSERT_EQ(CommandLine::parse(2, argv, options, error), CommandLine::Result::Run);
    HostConfig config;
    std::vector<std::string> messages;
    ASSERT_TRUE(config.loadFile(dir.write("k.conf", "music_volume = 10\n"), messages));
    config.applyEnvironment(messages);
    EXPECT_EQ(config.getInteger(ConfigKeys::MUSIC_VOLUME), 20);
    config.applyCommandLine(options, messages);
    EXPECT_EQ(config.getInteger(ConfigKeys::MUSIC_VOLUME), 30);
    EXPECT_TRUE(messages.empty());
}

TEST(HostConfig, SecretsNeverAppearInMessages) {
    HostConfig config;
    std::vector<std::string> messages;
    config.set("cdn_key", "s3cretKeyTooLong", "test", messages);
    config.set("data_crypto_key", "77x77", "test", messages);
    // Without this count the searches below would also succeed if nothing had been reported at
    // all.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(joined(messages).find("s3cretKeyTooLong"), std::string::npos) << joined(messages);
    EXPECT_EQ(joined(messages).find("77x77"), std::string::npos) << joined(messages);
}

// Rejected values come from files and the environment: a message shows them escaped and short, so a line of
// control bytes neither rewrites the terminal nor floods the log, and never shows a secret put on the wrong line.
TEST(HostConfig, RejectedValuesAreShownEscapedAndShortAndNeverWithASecret) {
    HostConfig config;
    std::vector<std::string> messages;
    // The key is stored first because the later cases put this same text on the wrong line, where
    // the message has to recognise it as a secret although cdn_base is not one.
    ASSERT_TRUE(config.set("cdn_key", "Zq8!pL2x", "test", messages));
    // A message must contain shows and must not contain neverShows. The 5000 letters are cut to 64
    // followed by "...", so a run of 65 may not appear. Where a secret is involved the message
    // says "the value" instead, even if the secret is only part of a longer address, or is the
    // default key after another one was set.
    struct Case {
        const char* key;
        std::string value;
        std::string shows;
        std::string neverShows;
    } cases[] = {
        {"ads_mode", "red\x1b[31m\r\n\"x\\", "\"red\\x1B[31m\\x0D\\x0A\\\"x\\\\\"", "\x1b"},
        {"ads_mode", std::string(5000, 'a'), "\"" + std::string(64, 'a') + "...\"", std::string(65, 'a')},
        {"cdn_base", "Zq8!pL2x", "the value", "Zq8!pL2x"},
        {"cdn_base", "ftp://cdn/?sig=Zq8!pL2x&x=1", "the value", "pL2x"},
        {"cdn_base", "korvane8", "the value", "korvane8"},  // the default key
        {"cdn_key", "Zq8!pL2xx", "the value", "pL2x"},
    };
    for (const Case& c : cases) {
        // The configuration is kept between cases, since it holds the stored key, but the messages
        // must start empty for the count to be one.
        messages.clear();
        EXPECT_FALSE(config.set(c.key, c.value, "test", messages)) << c.key;
        ASSERT_EQ(messages.size(), 1u) << c.key;
        EXPECT_NE(messages[0].find(c.shows), std::string::npos) << messages[0];
        EXPECT_EQ(messages[0].find(c.neverShows), std::string::npos) << messages[0];
        EXPECT_LT(messages[0].size(), 400u);
    }
    messages.clear();
    // An unknown key's name is outside input as well and is escaped like a value. In the literal,
    // the k ends the hex escape; a letter from a to f there would be read as part of it.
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
    // The file does not set this key, so refusing the variable leaves the default. The message has
    // to name the variable, which is where the user must look.
    env.set("KORVANE_SERVER_BASE", "not a url");
    HostConfig config;
    std::vector<std::string> messages;
    ASSERT_TRUE(config.loadFile(path, messages));
    config.applyEnvironment(messages);
    EXPECT_EQ(config.get(DesktopConfigKeys::ADS_MODE), "none");
    EXPECT_EQ(config.get(ConfigKeys::CDN_KEY), "fromenv1");
    EXPECT_EQ(config.get(ConfigKeys::SERVER_BASE), "http://127.0.0.1:8471/");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("KORVANE_SERVER_BASE"), std::string::npos) << messages[0];
}

TEST(HostConfig, PublishHandsEveryKeyToTheGame) {
    // AppConfig is static, so it is cleared before the test, to be sure the values come from
    // publish(), and again afterwards, to leave none of them for other tests.
    engine::AppConfig::clear();
    HostConfig config;
    std::vector<std::string> messages;
    config.set("cdn_base", "https://127.0.0.1:8443/", "test", messages);
    config.publish();
    EXPECT_EQ(engine::AppConfig::getString(ConfigKeys::CDN_BASE), "https://127.0.0.1:8443/");
    // Never set here, so this shows that publish() hands over defaults too, not just values that
    // were changed.
    EXPECT_EQ(engine::AppConfig::getInteger(ConfigKeys::DATA_CRYPTO_KEY), KORVANE_DATA_CRYPTO_KEY);
    for (const engine::ConfigKey* key : HostConfig::keys())
        EXPECT_TRUE(engine::AppConfig::has(key->name())) << key->name();
    engine::AppConfig::clear();
}

TEST(HostConfig, DefaultPathFollowsTheEnvironment) {
    EnvGuard env;
    env.set("KORVANE_CONFIG", nullptr);
    env.set("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(HostConfig::defaultPath(), "/tmp/xdg/korvane/korvane.conf");
    // KORVANE_CONFIG names the file itself and wins while XDG_CONFIG_HOME is still set; the latter
    // names only a folder, to which korvane/korvane.conf is added.
    env.set("KORVANE_CONFIG", "/etc/korvane.conf");
    EXPECT_EQ(HostConfig::defaultPath(), "/etc/korvane.conf");
}
