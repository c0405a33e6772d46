// The desktop's analytics service: every event the game sends to the host's analytics class becomes one
// JSON line ({"time": "<UTC ISO 8601>", "name": ...}) appended to analytics.log in the data folder.
#pragma once

#include <string>
#include <vector>

#include "host/desktop/HostMethods.h"

namespace host {

class AnalyticsLog {
public:
    /// `path`: the log file (normally the writable folder's analytics.log).
    explicit AnalyticsLog(std::string path);
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    /// Registers FirebaseAnalyticsLibrary's methods (trackEvent, trackEvent2/3/5, trackEventAdjust, trackLevelUp).
    void registerMethods();

    /// Appends one line; `params` go in a "params" array when there are any. False when the file cannot be
    /// written (logged once).
    bool append(const std::string& name, const std::vector<std::string>& params = {});
    const std::string& getPath() const { return m_path; }

private:
    std::string m_path;
    HostMethods m_methods;
    bool m_loggedFailure = false;
};

}  // namespace host
