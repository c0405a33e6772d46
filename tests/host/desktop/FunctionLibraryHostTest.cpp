#include <gtest/gtest.h>

#include "engine/services/HostBridge.h"
#include "host/desktop/AnalyticsLog.h"
#include "host/desktop/FunctionLibraryHost.h"
#include "tests/engine/TempDir.h"

using engine::HostBridge;
using host::FunctionLibraryHost;

namespace {
constexpr const char* kClass = "cn/vantoral/toolkit/FunctionLibrary";
}

// The facade looks methods up by name and signature together: one wrong letter and the game silently
// takes its default.
TEST(FunctionLibraryHost, RegistersTheGamesMethodsUnderTheirSignatures) {
    TempDir dir;
    HostBridge::clear();
    FunctionLibraryHost functions({nullptr, nullptr, dir.path() + "/", "xdg-open"});
    functions.registerMethods();
    const std::pair<const char*, const char*> used[] = {
        {"doShake", "(I)V"},
        {"setBannerVisible", "(Z)V"},
        {"openWebUrl", "(Ljava/lang/String;)V"},
        {"getCurVersionName", "()Ljava/lang/String;"},
        {"alert", "(Ljava/lang/String;)V"},
        {"copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z"},
        {"doRate", "()V"},
        {"doEventByName", "(Ljava/lang/String;)V"},
        {"isNetworkConnected", "()Z"},
        {"getBannerHeight", "()F"},
        {"setHorizontalAlignment", "(I)V"},
        {"doShareImage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"GetOnlineParam", "(Ljava/lang/String;)Ljava/lang/String;"},
        {"getCurVersionCode", "()I"},
        {"getInternalToatalSpace", "()Ljava/lang/String;"},
        {"submitScore", "(Ljava/lang/String;I)V"},
        {"doEventVaule", "(Ljava/lang/String;I)V"},
        {"setBannerIsTop", "(Z)V"},
        {"vibrate", "(I)V"},
        {"cancelVibrate", "()V"},
    };
    // This only looks the methods up and calls none, so entries such as openWebUrl and doRate have
    // no effect here.
    for (const auto& [name, sig] : used) EXPECT_TRUE(HostBridge::find(kClass, name, sig)) << name << " " << sig;
}

TEST(FunctionLibraryHost, AnswersDesktopValues) {
    TempDir dir;
    HostBridge::clear();
    host::AnalyticsLog analytics(dir / "analytics.log");
    FunctionLibraryHost functions({nullptr, &analytics, dir.path() + "/", "xdg-open"});
    functions.registerMethods();

    EXPECT_EQ(HostBridge::callStaticStringMethod(kClass, "getCurVersionName", "()Ljava/lang/String;"),
              KORVANE_TEST_VERSION);
    EXPECT_EQ(HostBridge::callStaticFloatMethod(kClass, "getBannerHeight", "()F"), 0.0f);
    HostBridge::callStaticVoidMethod(kClass, "setBannerVisible", "(Z)V", false);
    EXPECT_FALSE(functions.isBannerVisible());
    HostBridge::callStaticVoidMethod(kClass, "doShake", "(I)V", 20);  // headless: a log line, no crash

    std::string id = HostBridge::callStaticStringMethod(kClass, "GetDeviceIdentify", "()Ljava/lang/String;");
    EXPECT_EQ(id.size(), 32u);
    // A second object on the same folder stands in for the next run. It is asked directly and
    // never registered, so the matching identifier cannot come from the first object's members.
    FunctionLibraryHost again({nullptr, nullptr, dir.path() + "/", "xdg-open"});
    EXPECT_EQ(again.deviceIdentifier(), id) << "the identifier is kept across runs";

    HostBridge::callStaticVoidMethod(kClass, "doEventByName", "(Ljava/lang/String;)V", "BY_NAME");
    // The log is read while the analytics object is still alive, so the event must reach the file
    // without waiting for its destructor.
    EXPECT_NE(TempDir::read(dir / "analytics.log").find("\"name\":\"BY_NAME\""), std::string::npos);

    std::string source = dir.write("pic.png", "png");
    EnvGuard env;
    // Points the pictures folder into the temporary directory, so the copy stays out of the user's
    // own pictures.
    env.set("XDG_PICTURES_DIR", (dir / "Pictures").c_str());
    EXPECT_TRUE(HostBridge::callStaticBooleanMethod(kClass, "copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z",
                                                    source, "pic.png"));
    // The source is the same readable file as above, so the refusal can only come from the target
    // name, which would climb out of the pictures folder.
    EXPECT_FALSE(HostBridge::callStaticBooleanMethod(kClass, "copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z",
                                                     source, "../pic.png"));
}

TEST(FunctionLibraryHost, CountryIsTheLocalesRegion) {
    // The region is not simply the second part: zh-Hant-TW passes over the script to give TW.
    // Lower case is raised (pt_br gives BR), and an encoding or @ suffix is dropped. A locale
    // without a region gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "US"}, {"zh-Hant-TW", "TW"}, {"pt_br", "BR"}, {"de", ""}, {"C", ""}, {"sr_RS@latin", "RS"},
    };
    for (const auto& [locale, country] : cases) {
        EXPECT_EQ(FunctionLibraryHost::countryFromLocale(locale), country) << locale;
    }
}
