/*
 * Records the game's analytics calls in a local file, one JSON object per line. registerMethods()
 * binds each host method to a lambda that turns its arguments into an event name and a list of
 * strings, and append() stamps these with the time and writes them. The file is opened and closed
 * for every event, so nothing stays buffered between calls. A failed write loses that event but
 * does not disturb the game.
 */
#include "host/desktop/AnalyticsLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/services/HostBridge.h"

namespace host {

namespace {

constexpr const char* kClass = "cn/vantoral/toolkit/FirebaseAnalyticsLibrary";
constexpr const char* kS = "(Ljava/lang/String;)V";
constexpr const char* kSS = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSSS = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kI = "(I)V";

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part below a whole second: 1700000000042 ms leaves 42, printed as
    // ".042Z". Both parts come from the same `now`, so they belong together.
    const int ms =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    // UTC, to match the "Z" at the end of the stamp.
    gmtime_r(&seconds, &tm);
    // strftime for the fields whose width the compiler cannot bound (it warns of a truncated snprintf).
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", ms);
    return std::string(stamp) + millis;
}

// Throws if the value does not hold a string, so use it only where the signature promises one. The
// reference points into the argument itself and lasts no longer than that.
const std::string& text(const engine::HostBridge::Value& v) {
    return std::get<std::string>(v);
}

}  // namespace

AnalyticsLog::AnalyticsLog(std::string path) : m_path(std::move(path)) {}

bool AnalyticsLog::append(const std::string& name, const std::vector<std::string>& params) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("time");
    out.String(utcNow());
    out.Key("name");
    out.String(name);
    // An event without parameters has no "params" key at all, rather than an empty array.
    if (!params.empty()) {
        out.Key("params");
        out.StartArray();
        for (const std::string& p : params) out.String(p);
        out.EndArray();
    }
    out.EndObject();
    // The writer escapes line breaks inside strings, so this one is the only newline and each
    // event stays on its own line.
    std::string line = std::string(buffer.GetString(), buffer.GetSize()) + "\n";

    // One write of a whole line in append mode, so lines of a crashed run are never interleaved or torn.
    std::FILE* file = std::fopen(m_path.c_str(), "ab");
    bool ok = file && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed
    // write too.
    if (file && std::fclose(file) != 0) ok = false;
    // Logged once per object, so a path that cannot be written does not flood the log; later
    // events still try the file.
    if (!ok && !m_loggedFailure) {
        m_loggedFailure = true;
        engine::log("host: cannot append to \"%s\"; analytics events are dropped", m_path.c_str());
    }
    return ok;
}

void AnalyticsLog::registerMethods() {
    using engine::HostBridge;
    using Args = HostBridge::Args;
    using Value = HostBridge::Value;
    m_methods.add(kClass, "trackEvent", kS, [this](const Args& a) {
        append(text(a[0]));
        return Value();
    });
    // These two names share one shape: an event name and two parameters, written under the name
    // passed in, not the method's.
    for (const char* method : {"trackEvent2", "trackEvent5"}) {
        m_methods.add(kClass, method, kSSS, [this](const Args& a) {
            append(text(a[0]), {text(a[1]), text(a[2])});
            return Value();
        });
    }
    for (const char* method : {"trackEvent3", "trackEventAdjust"}) {
        m_methods.add(kClass, method, kSS, [this](const Args& a) {
            append(text(a[0]), {text(a[1])});
            return Value();
        });
    }
    // The level is stored as text like any other parameter: level 7 becomes "level_up" with ["7"].
    m_methods.add(kClass, "trackLevelUp", kI, [this](const Args& a) {
        append("level_up", {std::to_string(std::get<int>(a[0]))});
        return Value();
    });
}

}  // namespace host
