#include "platform/FirebaseAnalyticsService.h"

#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"

using engine::HostBridge;

namespace {
FirebaseAnalyticsService* g_instance = nullptr;
// JNI signatures for one, two and three string arguments with no result.
constexpr const char* kString = "(Ljava/lang/String;)V";
constexpr const char* kString2 = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kString3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
}  // namespace

FirebaseAnalyticsService* FirebaseAnalyticsService::getInstance() {
    if (!g_instance) {
        g_instance = new FirebaseAnalyticsService();
        engine::GlobalState::add(GameGlobals::FIREBASE_ANALYTICS, "FirebaseAnalyticsService",
                                 &FirebaseAnalyticsService::destroyInstance);
    }
    return g_instance;
}

void FirebaseAnalyticsService::destroyInstance() {
    // Gives up only the singleton's own reference; the cleared pointer makes the next
    // getInstance() start afresh.
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

void FirebaseAnalyticsService::trackEvent(const std::string& name) {
    HostBridge::callStaticVoidMethod(m_classPath, "trackEvent", kString, name);
}

void FirebaseAnalyticsService::trackEvent2(const std::string& a, const std::string& b, const std::string& c) {
    HostBridge::callStaticVoidMethod(m_classPath, "trackEvent2", kString3, a, b, c);
}

void FirebaseAnalyticsService::trackEvent5(const std::string& a, const std::string& b, const std::string& c) {
    // Has the same shape as trackEvent2(); only the host method name separates the two.
    HostBridge::callStaticVoidMethod(m_classPath, "trackEvent5", kString3, a, b, c);
}

void FirebaseAnalyticsService::trackEvent3(const std::string& a, const std::string& b) {
    HostBridge::callStaticVoidMethod(m_classPath, "trackEvent3", kString2, a, b);
}

void FirebaseAnalyticsService::trackEventAdjust(const std::string& a, const std::string& b) {
    HostBridge::callStaticVoidMethod(m_classPath, "trackEventAdjust", kString2, a, b);
}

void FirebaseAnalyticsService::trackLevelUp(int level) {
    // The level crosses as a Java int, hence its own signature.
    HostBridge::callStaticVoidMethod(m_classPath, "trackLevelUp", "(I)V", level);
}
