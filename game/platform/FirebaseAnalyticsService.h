// Forwards the game's analytics events, by name, to the host's analytics class.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class FirebaseAnalyticsService : public engine::Ref {
public:
    /// Created on first use; lives until the process ends (tests call destroyInstance()).
    static FirebaseAnalyticsService* getInstance();
    static void destroyInstance();

    // Each call is skipped when the host lacks the method.
    void trackEvent(const std::string& name);
    void trackEvent2(const std::string& a, const std::string& b, const std::string& c);
    void trackEvent5(const std::string& a, const std::string& b, const std::string& c);
    void trackEvent3(const std::string& a, const std::string& b);
    void trackEventAdjust(const std::string& a, const std::string& b);
    void trackLevelUp(int level);

private:
    FirebaseAnalyticsService() = default;
    std::string m_classPath = "cn/vantoral/toolkit/FirebaseAnalyticsLibrary";
};
