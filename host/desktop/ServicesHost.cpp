#include "host/desktop/ServicesHost.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/Scheduler.h"
#include "host/desktop/GameEntries.h"
#include "host/desktop/HostFile.h"

namespace host {

namespace {

using Args = engine::HostBridge::Args;
using Value = engine::HostBridge::Value;

// Class names in JNI form, with slashes. They are part of the key under which a method is added,
// so they must match the game's spelling exactly.
constexpr const char* kNative = "cn/vantoral/toolkit/AdmobNativeUtils";
constexpr const char* kAppWall = "cn/vantoral/toolkit/AppWallActivity";
constexpr const char* kRemote = "cn/vantoral/toolkit/RemoteConfigLibrary";
constexpr const char* kShare = "cn/vantoral/toolkit/SocialShareLibrary";
constexpr const char* kGames = "cn/vantoral/toolkit/GameServiceLibrary";
constexpr const char* kBattle = "cn/vantoral/toolkit/MultiplayerGameService";
// JNI signatures: argument types in parentheses, then the return type. In the longer names the
// small letter is the return type and the capitals are the arguments, so vSI takes a String and an
// int and returns void.
constexpr const char* V = "()V";
constexpr const char* Z = "()Z";
constexpr const char* S = "()Ljava/lang/String;";
constexpr const char* vS = "(Ljava/lang/String;)V";
constexpr const char* vSS = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* vSSS = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* vSSSS = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* vSI = "(Ljava/lang/String;I)V";
constexpr const char* sS = "(Ljava/lang/String;)Ljava/lang/String;";

// The argument must exist and hold a string; std::get throws std::bad_variant_access for another
// type.
const std::string& str(const Args& a, size_t i) {
    return std::get<std::string>(a[i]);
}

// Strips the carriage return too, so files with Windows line ends read the same. Inner spaces
// stay: "  a b \r" becomes "a b".
std::string trim(const std::string& text) {
    size_t a = text.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = text.find_last_not_of(" \t\r");
    return text.substr(a, b - a + 1);
}

// One resolver for the whole process, shared by all hosts and created on first use. While it is
// empty, findEntry() asks findGameEntry() instead.
ServicesHost::EntryResolver& resolver() {
    static ServicesHost::EntryResolver current;
    return current;
}

void* findEntry(const std::string& cls, const std::string& method) {
    // Builds the JNI export name, such as
    // Java_cn_vantoral_toolkit_SocialShareLibrary_onShareSuccess. Names are pasted in unchanged,
    // so one with an underscore would need JNI's "_1" escape written by the caller.
    std::string symbol = "Java_cn_vantoral_toolkit_" + cls + "_" + method;
    void* entry = resolver() ? resolver()(symbol) : findGameEntry(symbol);
    if (!entry) engine::log("host: the game has no entry point %s", symbol.c_str());
    return entry;
}

// Runs the entry point with `args` at the start of the next frame, never inside the host method.
template <typename... A>
void report(const char* cls, const char* method, A... args) {
    // Copied into strings, and the arguments captured by value, because the lambda runs after this
    // call has returned.
    std::string c = cls, m = method;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([c, m, args...] {
        // The function type comes from the arguments as passed: `false` makes it void(bool). The
        // cast cannot check this, so the types must match the entry's own parameters. A missing
        // entry is logged and skipped.
        if (void* entry = findEntry(c, m)) reinterpret_cast<void (*)(A...)>(entry)(args...);
    });
}

Value logged(const std::string& what) {
    engine::log("host: %s: nothing to do on the desktop", what.c_str());
    return Value();
}

// True only if the whole text is one number in range: "12" passes, "12x" and "" do not. `out` may
// be written even on failure, so use it only after true.
bool isInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll reports overflow through errno but does not clear it, so an old error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

}  // namespace

ServicesHost::ServicesHost(Options options) : m_options(std::move(options)) {}

ServicesHost::~ServicesHost() = default;

void ServicesHost::setEntryResolver(EntryResolver r) {
    // Reports look up their entry when they run, so this also affects those already queued.
    resolver() = std::move(r);
}

// An unreadable file gives an empty map and a log line. A key that appears twice keeps its last
// value.
std::map<std::string, std::string> ServicesHost::readRemoteConfig(const std::string& path) {
    std::map<std::string, std::string> values;
    std::string contents, error;
    if (HostFile::read(path, contents, error) != HostFile::Result::Read) {
        engine::log("host: the remote configuration is left empty: %s", error.c_str());
        return values;
    }
    std::istringstream in(contents);
    std::string line;
    // The counter moves on for skipped lines too, so logged numbers match the file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        size_t eq = text.find('=');
        // Splits at the first '=' only: "a = b=c" gives key "a" and value "b=c". "= 5" has no key
        // and is ignored, while "a =" is kept with an empty value.
        if (eq == std::string::npos || trim(text.substr(0, eq)).empty()) {
            engine::log("host: %s:%d: not a \"key = value\" line; ignored", path.c_str(), number);
            continue;
        }
        values[trim(text.substr(0, eq))] = trim(text.substr(eq + 1));
    }
    return values;
}

// Answers 0 for a board without a submitted score; getTopScore gives the game an empty string
// there instead.
int ServicesHost::bestScore(const std::string& leaderboard) const {
    auto it = m_scores.find(leaderboard);
    return it == m_scores.end() ? 0 : it->second;
}

void ServicesHost::share(const std::string& text, const char* reportEntry) {
    m_lastShared = text;
    // SDL answers 0 on success. Without a window, or when the copy fails, the text is logged; the
    // game gets its success report either way, so it is not left waiting.
    if (m_options.window && SDL_SetClipboardText(text.c_str()) == 0) {
        engine::log("host: shared text copied to the clipboard");
    } else {
        engine::log("host: share: %s", text.c_str());
    }
    report("SocialShareLibrary", reportEntry);
}

// Handlers that use the host's state capture `this`, so the host must stay alive as long as the
// game can call them.
void ServicesHost::registerMethods() {
    registerBanners();
    registerRemoteConfig();
    registerSharing();
    registerGameServices();
    registerBattle();
}

// Native banners and the app wall: the desktop shows none.
void ServicesHost::registerBanners() {
    HostMethods& m = m_methods;
    m.add(kNative, "setVerticalGravity", "(I)V", [this](const Args& a) {
        m_gravity = std::get<int>(a[0]);
        return Value();
    });
    m.add(kNative, "showBanner", "(Z)V", [](const Args&) {
        // There is nothing to measure: the height (0) is known at once.
        report("AdmobNativeUtils", "onBannerHeightMeasured");
        return Value();
    });
    m.add(kNative, "hideBanner", V, [](const Args&) { return Value(); });
    // The C++ type of the value has to fit the signature's return type: 0.0f for F here, and below
    // 0LL for J and 0.0 for D.
    m.add(kNative, "getBannerHeight", "()F", [](const Args&) { return Value(0.0f); });
    m.add(kAppWall, "start", V, [](const Args&) { return logged("app wall"); });
}

// Remote configuration: the data folder's file, when there is one.
void ServicesHost::registerRemoteConfig() {
    HostMethods& m = m_methods;
    // The folder is joined as it is, so dataDir must end with a separator: "data/" gives
    // "data/remote-config.conf".
    const std::string remoteFile = m_options.dataDir + "remote-config.conf";
    // With the error code, exists() answers false on failure instead of throwing. Without the
    // file, none of the four getters is registered. The file is read once, so later edits have no
    // effect on this host.
    if (std::error_code ec; std::filesystem::exists(remoteFile, ec)) {
        m_remote = readRemoteConfig(remoteFile);
        // An unknown key reads as empty text, which the getters below turn into "", false, 0 and
        // 0.0.
        auto text = [this](const Args& a) {
            auto it = m_remote.find(str(a, 0));
            return it == m_remote.end() ? std::string() : it->second;
        };
        m.add(kRemote, "getString", sS, [text](const Args& a) { return Value(text(a)); });
        // Exact, lower-case matches only: "True" or "2" counts as false.
        m.add(kRemote, "getBoolean", "(Ljava/lang/String;)Z", [text](const Args& a) {
            std::string v = text(a);
            return Value(v == "true" || v == "1" || v == "yes" || v == "on");
        });
        m.add(kRemote, "getLong", "(Ljava/lang/String;)J", [text](const Args& a) {
            long long n = 0;
            // A number out of range gives 0, not the limit strtoll would clamp it to; "12.5" gives
            // 0 as well.
            return Value(isInteger(text(a), n) ? n : 0LL);
        });
        m.add(kRemote, "getDouble", "(Ljava/lang/String;)D", [text](const Args& a) {
            std::string v = text(a);
            char* end = nullptr;
            // Empty text skips strtod and leaves `end` null, which the next line takes as 0.0.
            // Otherwise the whole text must be used up: "2.5" gives 2.5, "2.5x" gives 0.0.
            double d = v.empty() ? 0.0 : std::strtod(v.c_str(), &end);
            return Value(end && *end == '\0' ? d : 0.0);
        });
    }
}

// Sharing: to the clipboard.
void ServicesHost::registerSharing() {
    HostMethods& m = m_methods;
    // Puts the non-empty arguments on lines of their own: "Hi", "" and "Bye" become "Hi\nBye".
    // Handlers capture it by value because it is local to this method.
    auto joined = [](const Args& a) {
        std::string text;
        for (const Value& v : a) {
            const std::string& piece = std::get<std::string>(v);
            if (piece.empty()) continue;
            if (!text.empty()) text += "\n";
            text += piece;
        }
        return text;
    };
    m.add(kShare, "facebookShare", vSSSS, [this, joined](const Args& a) {
        share(joined(a), "onShareSuccess");
        return Value();
    });
    for (const char* method : {"twitterShare", "systemShare"}) {
        m.add(kShare, method, vSSS, [this, joined](const Args& a) {
            share(joined(a), "onShareSuccess");
            return Value();
        });
    }
    // Shares like the others but reports to the invitation's own entry point.
    m.add(kShare, "inviteFriend", vSS, [this, joined](const Args& a) {
        share(joined(a), "onInviteSuccess");
        return Value();
    });
    m.add(kShare, "getSharePlatform", "()I", [](const Args&) { return Value(3); });  // the system's share
    m.add(kShare, "alert", vS, [](const Args& a) {
        engine::MessageBox(str(a, 0), "Korvane");
        return Value();
    });
    m.add(kShare, "feedback", V, [](const Args&) { return logged("feedback"); });
}

// Game services: never signed in; the session keeps scores and achievements.
void ServicesHost::registerGameServices() {
    HostMethods& m = m_methods;
    m.add(kGames, "isGooglePlayServicesAvailable", Z, [](const Args&) { return Value(false); });
    m.add(kGames, "isConnected", Z, [](const Args&) { return Value(false); });
    for (const char* method : {"reConnectGameService", "connectForcely"}) {
        m.add(kGames, method, V, [](const Args&) {
            report("GameServiceLibrary", "onUnFinished");
            return Value();
        });
    }
    m.add(kGames, "submitScore", vSI, [this](const Args& a) {
        // A new board starts at 0, so a negative first score is stored as 0. After 50, a score of
        // 30 changes nothing.
        int& best = m_scores[str(a, 0)];
        best = std::max(best, std::get<int>(a[1]));
        return Value();
    });
    m.add(kGames, "showLeaderboard", vS, [](const Args& a) { return logged("leaderboard " + str(a, 0)); });
    m.add(kGames, "unlockAchievement", vS, [this](const Args& a) {
        m_achievements.insert(str(a, 0));
        return Value();
    });
    // The host declares this signature so; the arguments come as the game passes them.
    m.add(kGames, "incrementAchievement", "(Ljava/lang/String;I;)V", [this](const Args& a) {
        // Checked by hand rather than with str(), so a call with other arguments is ignored
        // instead of throwing. Steps add up: 3 and then 2 make 5.
        if (a.size() == 2 && std::holds_alternative<std::string>(a[0]) && std::holds_alternative<int>(a[1])) {
            m_steps[str(a, 0)] += std::get<int>(a[1]);
        }
        return Value();
    });
    m.add(kGames, "showAchievement", V, [](const Args&) { return logged("achievements"); });
    m.add(kGames, "getTopScore", sS, [this](const Args& a) {
        auto it = m_scores.find(str(a, 0));
        // The empty string means no score was submitted, which keeps it apart from a best score of
        // "0".
        return Value(it == m_scores.end() ? std::string() : std::to_string(it->second));
    });
    // The only player on the board ranks first.
    m.add(kGames, "getLeaderboardRank", sS,
          [this](const Args& a) { return Value(m_scores.count(str(a, 0)) ? std::string("1") : std::string()); });
}

// The battle service: nobody to play against.
void ServicesHost::registerBattle() {
    HostMethods& m = m_methods;
    m.add(kBattle, "getPlayerAvatar", S, [](const Args&) { return Value(std::string()); });
    m.add(kBattle, "getPlayerName", S, [](const Args&) {
        const char* user = std::getenv("USER");
        // USER may be unset or empty; a null pointer must not reach the std::string constructor.
        return Value(std::string(user && *user ? user : "Player"));
    });
    m.add(kBattle, "isNetworkConnected", Z, [](const Args&) { return Value(true); });
    m.add(kBattle, "isGooglePlayServicesAvailable", Z, [](const Args&) { return Value(false); });
    m.add(kBattle, "isBattleAvailable", Z, [](const Args&) { return Value(false); });
    for (const char* method : {"connectGameService", "connectGameServiceForcely"}) {
        m.add(kBattle, method, V, [](const Args&) {
            // The plain `false` makes report() call the entry as void(bool) and tells the game
            // that the connection was refused.
            report("MultiplayerGameService", "onGameServiceConnected", false);
            return Value();
        });
    }
    m.add(kBattle, "startBattle", V, [](const Args&) {
        report("MultiplayerGameService", "onRoomCreationFinished", false);
        return Value();
    });
    m.add(kBattle, "exitRoom", V, [](const Args&) {
        // Leaving is reported as done even though no room was ever created, so a game that waits
        // for this answer can go on.
        report("MultiplayerGameService", "onRoomLeaveFinished", true);
        return Value();
    });
    m.add(kBattle, "sendMessage", vS, [](const Args& a) { return logged("battle message " + str(a, 0)); });
    m.add(kBattle, "syncBattleLeaderboard", vS, [](const Args&) { return logged("battle leaderboard"); });
}

}  // namespace host
