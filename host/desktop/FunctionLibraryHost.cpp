/*
 * Answers the game's FunctionLibrary calls on the desktop. registerMethods fills m_methods with
 * lambdas keyed by class, method name and signature; each unpacks its arguments by position and
 * passes them to a helper such as the window shaker or the analytics log, stores them, or returns
 * a fixed answer. Many lambdas hold this object's pointer, and the analytics log is borrowed, so
 * the host destroys this object before that log.
 */
#include "host/desktop/FunctionLibraryHost.h"

#include <cctype>
#include <cstdio>
#include <random>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/FileUtils.h"
#include "host/desktop/AnalyticsLog.h"
#include "host/desktop/DeviceInfo.h"
#include "host/desktop/HostFile.h"
#include "host/desktop/PhotoLibrary.h"
#include "host/desktop/UrlOpener.h"
#include "host/desktop/WindowShaker.h"

#ifndef KORVANE_VERSION
#error "KORVANE_VERSION comes from the project version"
#endif

namespace host {

namespace {

using Args = engine::HostBridge::Args;
using Value = engine::HostBridge::Value;

constexpr const char* kClass = "cn/vantoral/toolkit/FunctionLibrary";
// JNI signatures. A single capital is the result of a method without arguments; in the longer
// names the small first letter is the result and the capitals are the arguments, so zSS takes two
// strings and answers a boolean.
constexpr const char* V = "()V";
constexpr const char* Z = "()Z";
constexpr const char* I = "()I";
constexpr const char* F = "()F";
constexpr const char* S = "()Ljava/lang/String;";
constexpr const char* vZ = "(Z)V";
constexpr const char* vI = "(I)V";
constexpr const char* vS = "(Ljava/lang/String;)V";
constexpr const char* vSI = "(Ljava/lang/String;I)V";
constexpr const char* vSSS = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* sS = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* zSS = "(Ljava/lang/String;Ljava/lang/String;)Z";

// The registered signature must promise a string at i, because std::get throws on another type.
// The reference points into the arguments and must not outlive the call.
const std::string& str(const Args& a, size_t i) {
    return std::get<std::string>(a[i]);
}

// Phone services the desktop has no counterpart for: accepted, noted in the log.
engine::HostBridge::Method note(const std::string& method) {
    // The name is captured by value because the lambda is kept long after the string passed to
    // note is gone.
    return [method](const Args& args) {
        // Only a leading string is logged: submitScore with "a" and 5 logs "a", and addNoticfy,
        // which takes a number, logs empty brackets.
        std::string first = !args.empty() && std::holds_alternative<std::string>(args[0]) ? str(args, 0) : "";
        engine::log("host: %s(%s): nothing to do on the desktop", method.c_str(), first.c_str());
        return Value();
    };
}

}  // namespace

// Members are built in declaration order, so m_options must be declared before m_shaker, which
// reads the window from it after the move.
FunctionLibraryHost::FunctionLibraryHost(Options options)
    : m_options(std::move(options)), m_shaker(std::make_unique<WindowShaker>(m_options.window)) {}

// Defined here, where WindowShaker is a complete type, as deleting it through the unique_ptr
// requires.
FunctionLibraryHost::~FunctionLibraryHost() = default;

int FunctionLibraryHost::versionCode() {
    int major = 0, minor = 0, patch = 0;
    // Version 1.4.12 becomes 10412. Minor and patch have two digits each, so they must stay below
    // 100 for codes to keep their order; a part that is missing counts as 0.
    std::sscanf(KORVANE_VERSION, "%d.%d.%d", &major, &minor, &patch);
    return major * 10000 + minor * 100 + patch;
}

// Drops the encoding and modifier, then takes the first two-letter piece after the language. For
// "zh_Hant_TW.UTF-8" it skips "Hant" and answers "TW"; "C" has no separator and gives an empty
// string.
std::string FunctionLibraryHost::countryFromLocale(const std::string& locale) {
    std::string text = locale.substr(0, locale.find_first_of(".@"));
    size_t sep = text.find_first_of("_-");
    while (sep != std::string::npos) {
        size_t end = text.find_first_of("_-", sep + 1);
        std::string piece = text.substr(sep + 1, end == std::string::npos ? std::string::npos : end - sep - 1);
        // The casts matter: isalpha and toupper are undefined for a negative char, which a
        // non-ASCII byte can be.
        if (piece.size() == 2 && std::isalpha(static_cast<unsigned char>(piece[0])) &&
            std::isalpha(static_cast<unsigned char>(piece[1]))) {
            for (char& c : piece) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return piece;
        }
        sep = end;
    }
    return "";
}

// Looks in memory first, then in the file, and makes a new identifier only when neither has one,
// so the answer stays the same for the life of this object.
std::string FunctionLibraryHost::deviceIdentifier() {
    if (!m_deviceId.empty()) return m_deviceId;
    // The folder is joined as it is, so dataDir has to end with its own slash.
    std::string path = m_options.dataDir + "device-id";
    std::string contents, error;
    if (HostFile::read(path, contents, error) == HostFile::Result::Refused)
        engine::log("host: a new device identifier: %s", error.c_str());
    // Takes the first line without the newline that is written below; a file without one is taken
    // whole. Length alone then decides whether the line is kept.
    m_deviceId = contents.substr(0, contents.find('\n'));
    if (m_deviceId.size() == 32) return m_deviceId;
    std::random_device random;
    char text[33];
    // Four 32-bit values, padded to eight digits each, always give 32 characters, the length that
    // the check above expects on the next run.
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
    m_deviceId = text;
    engine::FileUtils::getInstance()->writeStringToFile(m_deviceId + "\n", path);
    return m_deviceId;
}

void FunctionLibraryHost::registerMethods() {
    HostMethods& m = m_methods;
    // Later lambdas keep a copy of this one, since the local is gone once registration ends.
    // Without an analytics log the events are dropped.
    auto analytics = [this](const std::string& name, std::vector<std::string> params = {}) {
        if (m_options.analytics) m_options.analytics->append(name, params);
    };

    // -- used by the game ---------------------------------------------------------------------------------
    m.add(kClass, "doShake", vI, [this](const Args& a) {
        // The game chooses the first value and the second is fixed; vibrate does the reverse.
        m_shaker->shake(std::get<int>(a[0]), 0.3f);
        return Value();
    });
    m.add(kClass, "setBannerVisible", vZ, [this](const Args& a) {
        // This and the other banner setters only store the value; nothing is drawn or moved here.
        m_bannerVisible = std::get<bool>(a[0]);
        return Value();
    });
    m.add(kClass, "openWebUrl", vS, [this](const Args& a) {
        // DesktopHost passes a null window for a headless run, so such a run logs the address and
        // starts no opener.
        if (!m_options.window) {
            engine::log("host: openWebUrl(%s): headless, not opened", str(a, 0).c_str());
        } else {
            UrlOpener::open(str(a, 0), m_options.opener);
        }
        return Value();
    });
    m.add(kClass, "getCurVersionName", S, [](const Args&) { return Value(std::string(KORVANE_VERSION)); });
    m.add(kClass, "alert", vS, [](const Args& a) {
        engine::MessageBox(str(a, 0), "Korvane");
        return Value();
    });
    m.add(kClass, "copyToPhoto", zSS,
          [](const Args& a) { return Value(PhotoLibrary::copyToPhoto(str(a, 0), str(a, 1))); });

    // -- the rest of the facade ---------------------------------------------------------------------------
    m.add(kClass, "vibrate", vI, [this](const Args& a) {
        // The argument is divided by 1000, so 500 reaches the shaker as 0.5.
        m_shaker->shake(20, static_cast<float>(std::get<int>(a[0])) / 1000.0f);
        return Value();
    });
    // The answer comes from the host's notch option, not from the machine.
    m.add(kClass, "isDeviceIPhoneX", "()Z", [this](const Args&) { return Value(m_options.notch); });
    m.add(kClass, "cancelVibrate", V, [this](const Args&) {
        m_shaker->stop();
        return Value();
    });
    m.add(kClass, "setBannerIsTop", vZ, [this](const Args& a) {
        m_bannerAtTop = std::get<bool>(a[0]);
        return Value();
    });
    m.add(kClass, "setHalfBannerAdVisiable", vZ, [this](const Args& a) {
        m_halfBannerVisible = std::get<bool>(a[0]);
        return Value();
    });
    m.add(kClass, "setHorizontalAlignment", vI, [this](const Args& a) {
        m_alignment = std::get<int>(a[0]);
        return Value();
    });
    // The desktop shows no banner: it takes no room and is never loaded.
    m.add(kClass, "getBannerHeight", F, [](const Args&) { return Value(0.0f); });
    m.add(kClass, "isBannerAdLoaded", Z, [](const Args&) { return Value(false); });
    m.add(kClass, "startLoadAds", V, note("startLoadAds"));

    // Here the game's string is the event name itself; the page and level events below have fixed
    // names and carry the game's value as a parameter.
    m.add(kClass, "doEventByName", vS, [analytics](const Args& a) {
        analytics(str(a, 0));
        return Value();
    });
    m.add(kClass, "doEventVaule", vSI, [analytics](const Args& a) {
        analytics(str(a, 0), {std::to_string(std::get<int>(a[1]))});
        return Value();
    });
    m.add(kClass, "doEventPageStart", vS, [analytics](const Args& a) {
        analytics("page_start", {str(a, 0)});
        return Value();
    });
    m.add(kClass, "doEventPageEnd", vS, [analytics](const Args& a) {
        analytics("page_end", {str(a, 0)});
        return Value();
    });
    m.add(kClass, "setPlayerLevel", vI, [analytics](const Args& a) {
        analytics("player_level", {std::to_string(std::get<int>(a[0]))});
        return Value();
    });

    // A constant: no connection is probed.
    m.add(kClass, "isNetworkConnected", Z, [](const Args&) { return Value(true); });
    m.add(kClass, "getPackageInfo", S, [](const Args&) { return Value(std::string("korvane-desktop")); });
    m.add(kClass, "GetReleaseVersion", S, [](const Args&) { return Value(std::string(KORVANE_VERSION)); });
    m.add(kClass, "getCurVersionCode", I, [](const Args&) { return Value(versionCode()); });
    m.add(kClass, "GetDeviceIdentify", S, [this](const Args&) { return Value(deviceIdentifier()); });
    m.add(kClass, "getCurrentCountry", S,
          [](const Args&) { return Value(countryFromLocale(engine::Application::getCurrentLocale())); });
    // No other apps or online parameters are known to the desktop host.
    m.add(kClass, "GetInstallApps", S, [](const Args&) { return Value(std::string()); });
    m.add(kClass, "GetOnlineParam", sS, [](const Args&) { return Value(std::string()); });
    m.add(kClass, "downloadUrl", sS, [](const Args&) { return Value(std::string()); });
    // Same figures as DeviceLibrary's methods of these names, but as decimal text instead of a
    // long, so the two registrations must keep their different signatures.
    m.add(kClass, "getTotalMemory", S,
          [](const Args&) { return Value(std::to_string(DeviceInfo::readMemory().totalMb)); });
    m.add(kClass, "getMemoryFree", S,
          [](const Args&) { return Value(std::to_string(DeviceInfo::readMemory().freeMb)); });
    m.add(kClass, "getInternalToatalSpace", S, [this](const Args&) {
        // An empty data folder means the current directory, because statvfs fails on an empty path
        // and the answer would be 0.
        return Value(std::to_string(DeviceInfo::totalSpaceMb(m_options.dataDir.empty() ? "." : m_options.dataDir)));
    });

    // The stubs are grouped by signature, so a method added to a list must take exactly the
    // arguments of its group.
    for (const char* method : {"doRate", "doSendEmail", "showAppWall"}) m.add(kClass, method, V, note(method));
    for (const char* method : {"doOpenStoreUrl", "doOpenStoreUrlForTessaglow", "doListDeveloperApps", "showLeaderboard",
                               "loadMoreScores", "loadMyScores"}) {
        m.add(kClass, method, vS, note(method));
    }
    m.add(kClass, "submitScore", vSI, note("submitScore"));
    m.add(kClass, "doShareImage", vSSS, note("doShareImage"));
    m.add(kClass, "addNoticfy", vI, note("addNoticfy"));
}

}  // namespace host
