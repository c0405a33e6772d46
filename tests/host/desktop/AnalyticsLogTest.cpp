/*
 * Checks that each tracked event becomes one line of JSON in the log file. Events are sent through
 * HostBridge under the analytics class, as the game sends them, or appended directly, and the file
 * is then read back and parsed. The log's methods stay registered only as long as the log object
 * lives.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sstream>

#include "engine/services/HostBridge.h"
#include "host/desktop/AnalyticsLog.h"
#include "tests/engine/TempDir.h"

using engine::HostBridge;

namespace {
constexpr const char* kFirebase = "cn/vantoral/toolkit/FirebaseAnalyticsLibrary";

std::vector<std::string> lines(const std::string& path) {
    std::istringstream in(TempDir::read(path));
    std::vector<std::string> out;
    // A line break at the very end adds no empty element, so the size equals the number of events.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

TEST(AnalyticsLog, OneJsonLinePerEventWithTimeAndUnchangedName) {
    TempDir dir;
    HostBridge::clear();
    {
        // The log lives in a block of its own, so its destruction can be observed after the
        // closing brace.
        host::AnalyticsLog log(dir / "analytics.log");
        log.registerMethods();
        // The last name contains quotes and a backslash. They have to be escaped in the file and
        // come back unchanged after parsing.
        const char* names[] = {"SONG_PLAY_START", "SONG_PLAY_START_1234", "Admob_ShowAd_\"Game\\Relive\"_Click"};
        for (const char* name : names) {
            EXPECT_TRUE(HostBridge::callStaticVoidMethod(kFirebase, "trackEvent", "(Ljava/lang/String;)V", name));
        }
        EXPECT_TRUE(HostBridge::callStaticVoidMethod(
            kFirebase, "trackEvent2", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "a", "b", "c"));
        // The log is still open here, so each event must have reached the file by the time its
        // call returned.
        std::vector<std::string> got = lines(dir / "analytics.log");
        ASSERT_EQ(got.size(), 4u);
        for (size_t i = 0; i < got.size(); ++i) {
            rapidjson::Document doc;
            doc.Parse(got[i].c_str());
            ASSERT_TRUE(doc.IsObject()) << got[i];
            ASSERT_TRUE(doc.HasMember("time") && doc["time"].IsString()) << got[i];
            // For example 2000-01-02T03:04:05.678Z: 10 characters of date, the T, 12 of time and
            // the Z.
            EXPECT_EQ(std::string(doc["time"].GetString()).size(), 24u) << "ISO 8601 UTC with milliseconds";
            ASSERT_TRUE(doc["name"].IsString());
            // The fourth line comes from trackEvent2, whose first argument is the name and whose
            // other two become params.
            if (i < 3) {
                EXPECT_STREQ(doc["name"].GetString(), names[i]);
            }
        }
        rapidjson::Document last;
        last.Parse(got[3].c_str());
        ASSERT_TRUE(last["params"].IsArray());
        EXPECT_EQ(last["params"].Size(), 2u);
    }
    EXPECT_FALSE(HostBridge::find(kFirebase, "trackEvent", "(Ljava/lang/String;)V"))
        << "the methods go away with the service that answers them";
}

TEST(AnalyticsLog, AppendsToAnExistingLogAndReportsAnUnwritableOne) {
    TempDir dir;
    dir.write("analytics.log", "{\"time\":\"earlier\",\"name\":\"OLD\"}\n");
    host::AnalyticsLog log(dir / "analytics.log");
    EXPECT_TRUE(log.append("NEW"));
    // The earlier line plus the new one: opening a log must not truncate it.
    EXPECT_EQ(lines(dir / "analytics.log").size(), 2u);
    // The folder does not exist and is not created. The constructor accepts that, and append
    // reports it by returning false.
    host::AnalyticsLog nowhere(dir / "missing-folder/analytics.log");
    EXPECT_FALSE(nowhere.append("LOST"));
}
