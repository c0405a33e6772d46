/*
 * Checks that a configuration key decides which text it takes, how that text is normalised and how
 * a refusal is worded. The constexpr keys below serve as fixtures: each joins a name, a default
 * and a rule, and the first two tests call them directly. The last test goes through AppConfig,
 * which holds its settings in static state, so it clears them at both ends to keep values from
 * reaching another test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/services/AppConfig.h"
#include "engine/services/ConfigKey.h"

using engine::AppConfig;
using engine::ConfigKey;

namespace {

// The default is given as text, like a value that is set later. Both ends of the range belong to
// it: -5 and 50 are taken, -6 and 51 are refused.
constexpr ConfigKey kNumber = ConfigKey::integer("number", "7", -5, 50, "a number");
constexpr ConfigKey kOptionalNumber = ConfigKey::integer("optional", "", -5, 50, "a number or nothing").orEmpty();
constexpr ConfigKey kBase = ConfigKey::baseUrl("base", "http://127.0.0.1:1/", "a base");
constexpr ConfigKey kAddress = ConfigKey::url("address", "http://127.0.0.1/x", "an address");
constexpr ConfigKey kMode = ConfigKey::choice("mode", "on", "on|off|auto", "on, off or auto");
// Minimum and maximum length are equal, so only values of exactly 8 characters pass. secret()
// changes what rejection() prints, not what is taken.
constexpr ConfigKey kSecret = ConfigKey::token("secret", "abcdefgh", 8, 8, "8 characters").secret();
constexpr ConfigKey kSize = ConfigKey::size("size", "", 100, 16384, "WxH").orEmpty();
constexpr ConfigKey kText = ConfigKey::text("text", "", "a file").orEmpty();

}  // namespace

TEST(ConfigKey, EachKindTakesItsValuesAndNormalisesBases) {
    struct Case {
        const ConfigKey* key;
        std::string value;
        bool taken;
        std::string stored;  // what a taken value becomes; empty: unchanged
    };
    const Case cases[] = {
        {&kNumber, "50", true, ""},
        {&kNumber, "-5", true, ""},
        {&kNumber, "+12", true, ""},
        {&kNumber, "51", false, ""},
        {&kNumber, "-6", false, ""},
        {&kNumber, " 5", false, ""},  // what strtoll alone would take
        {&kNumber, "5 ", false, ""},
        {&kNumber, "2.5", false, ""},
        {&kNumber, "-", false, ""},
        {&kNumber, "99999999999999999999", false, ""},  // beyond 64 bits, not wrapped into range
        {&kNumber, "", false, ""},
        {&kOptionalNumber, "", true, ""},
        {&kBase, "http://127.0.0.1:9000", true, "http://127.0.0.1:9000/"},
        {&kBase, "HTTPS://host/path/", true, ""},
        {&kBase, "ftp://host/", false, ""},
        {&kBase, "http:///path", false, ""},
        {&kBase, "http://a b/", false, ""},
        {&kAddress, "http://h/x?y=1", true, ""},
        {&kAddress, "http://h/\x01", false, ""},
        {&kMode, "auto", true, ""},
        {&kMode, "of", false, ""},  // a part of a word is not the word
        {&kMode, "on|off", false, ""},
        {&kSecret, "k3y!k3y!", true, ""},
        {&kSecret, "seven77", false, ""},
        {&kSecret, "has spac", false, ""},
        {&kSize, "720X1280", true, ""},
        {&kSize, "99x720", false, ""},
        {&kSize, "720x", false, ""},
        {&kSize, "+720x1280", false, ""},
        {&kText, "/fonts/a b.ttf", true, ""},
        {&kText, "bad\nname", false, ""},
    };
    for (const Case& c : cases) {
        // accept() may rewrite its argument, so it gets a copy and c.value stays available for the
        // comparison and the failure message.
        std::string value = c.value;
        EXPECT_EQ(c.key->accept(value), c.taken) << c.key->name() << " = \"" << c.value << "\"";
        // This also covers refused values: they must come back exactly as they went in, because a
        // caller may still want to report them.
        EXPECT_EQ(value, c.taken && !c.stored.empty() ? c.stored : c.value) << c.key->name();
    }
    long long n = 0;
    EXPECT_TRUE(kNumber.toInteger("+12", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(kOptionalNumber.toInteger("", n)) << "empty is taken, but is no number";
    int w = 0, h = 0;
    EXPECT_TRUE(kSize.toSize("720x1280", w, h));
    // One comparison checks both numbers: 720 * 10000 + 1280 = 7201280.
    EXPECT_EQ(w * 10000 + h, 7201280);
    // 50 lies below the key's minimum of 100, so w and h must keep the numbers from the call
    // before.
    EXPECT_FALSE(kSize.toSize("50x50", w, h));
    EXPECT_EQ(w * 10000 + h, 7201280) << "a refused size changes nothing";
}

TEST(ConfigKey, RefusedValuesAreShownEscapedAndCutAndSecretsNever) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The limit counts bytes of the input: 100 letters become the first 64 and three dots.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\x1b[31mb\x7f", "a\\x1B[31mb\\x7F"},
        {"tab\tand\r\n", "tab\\x09and\\x0D\\x0A"},
        {"quote \" and back\\slash", "quote \\\" and back\\\\slash"},
        {std::string(100, 'x'), std::string(64, 'x') + "..."},
        // Cut at a character's boundary: byte 64 would split the "é" that starts at byte 63.
        {std::string(63, 'x') + "\xC3\xA9z", std::string(63, 'x') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigKey::printable(c.text), c.shown);

    const std::string line = kNumber.rejection("file:3", "9\x1b", "keeping the previous value");
    EXPECT_EQ(line, "file:3: number: \"9\\x1B\" is not acceptable (a number); keeping the previous value");
    const std::string secret = kSecret.rejection("KORVANE_SECRET", "s3cr3tTooLong", "ignored");
    // The search is for the first six characters only, so a value that was cut short rather than
    // hidden would fail too.
    EXPECT_EQ(secret.find("s3cr3t"), std::string::npos) << secret;
    EXPECT_NE(secret.find("secret: the value is not acceptable"), std::string::npos) << secret;
}

TEST(AppConfig, ReadsGoThroughTheKeyAndARefusedValueReadsAsTheDefault) {
    AppConfig::clear();
    EXPECT_EQ(AppConfig::getString(kBase), "http://127.0.0.1:1/") << "unset";
    EXPECT_EQ(AppConfig::getInteger(kNumber), 7);
    EXPECT_EQ(AppConfig::getInteger(kOptionalNumber), 0) << "an empty default reads as 0";

    AppConfig::set(kBase, "http://127.0.0.1:2");
    AppConfig::set(kOptionalNumber, "-5");
    EXPECT_EQ(AppConfig::getString(kBase), "http://127.0.0.1:2/");
    EXPECT_EQ(AppConfig::getInteger(kOptionalNumber), -5);

    AppConfig::set(kNumber, "51");
    AppConfig::set(kSecret, "tooLongSecret");
    // The capture starts after both set() calls, so the lines expected below have to come from the
    // reads, where the check takes place.
    testing::internal::CaptureStderr();
    EXPECT_EQ(AppConfig::getInteger(kNumber), 7);
    EXPECT_EQ(AppConfig::getString(kSecret), "abcdefgh");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("number: \"51\" is not acceptable"), std::string::npos) << log;
    EXPECT_EQ(log.find("tooLong"), std::string::npos) << log;
    // Two refused reads give one line each.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    AppConfig::clear();
}
