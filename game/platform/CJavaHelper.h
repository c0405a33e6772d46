// The call shapes through which the platform layer reaches the host's static methods: one per pair of
// argument and result types, each with the host class it talks to and its answer when the method is missing.
#pragma once

#include <map>
#include <string>

namespace host_class {
constexpr const char* kFunctionLibrary = "cn/vantoral/toolkit/FunctionLibrary";
constexpr const char* kRewardVideoActivity = "cn/vantoral/toolkit/RewardVideoActivity";
constexpr const char* kRewardedAdsLibrary = "cn/vantoral/toolkit/RewardedAdsLibrary";
constexpr const char* kFirebaseAnalyticsLibrary = "cn/vantoral/toolkit/FirebaseAnalyticsLibrary";
constexpr const char* kGameAnalyticsLibrary = "cn/vantoral/toolkit/GameAnalyticsLibrary";
constexpr const char* kDeviceLibrary = "cn/vantoral/toolkit/DeviceLibrary";
}  // namespace host_class

class CJavaHelper {
public:
    // FunctionLibrary. A missing method answers false, 0, 0.0 or "" and a void call is skipped; the
    // shapes noted below also put up the native alert "function not exist!".

    /// Alert titled with the method name when missing.
    static void callStaticVoidVoidFunction(const std::string& method);
    static bool callStaticBoolVoidFunction(const std::string& method);
    static int callStaticIntVoidFunction(const std::string& method);
    static float callStaticFloatVoidFunction(const std::string& method);
    static std::string callStaticStringVoidFunction(const std::string& method);
    static void callStaticVoidBoolFunction(const std::string& method, bool value);
    /// Alert titled with the host class when missing.
    static void callStaticVoidIntFunction(const std::string& method, int value);
    static void callStaticVoidStringFunction(const std::string& method, const std::string& value);
    /// Alert titled with the method name when missing.
    static void callStaticVoidString_IntFunction(const std::string& method, const std::string& text, int value);
    static void callStaticVoidString3Function(const std::string& method, const std::string& a, const std::string& b,
                                              const std::string& c);
    static std::string callStaticString_StringFunction(const std::string& method, const std::string& value);

    // RewardVideoActivity.
    static bool callStaticBoolVoidRewardVideoActivity(const std::string& method);
    static void callStaticVoidVoidRewardVideoActivity(const std::string& method);
    static void callStaticVoidBoolRewardVideoActivity(const std::string& method, bool value);

    // No host method takes these shapes on this platform.
    static void callStaticVoidString2Function(const std::string& method, const std::string& a, const std::string& b);
    static void callStaticVoidStringMapFunction(const std::string& method,
                                                const std::map<std::string, std::string>& values);

    /// The native alert that tells a player-facing build that the host lacks a method.
    static void alertMissing(const std::string& title);
};
