// The desktop's answers to the other host services: native banners (AdmobNativeUtils: none on the desktop,
// height 0), the app wall, remote configuration (RemoteConfigLibrary, from the data folder's
// "remote-config.conf" when there is one), sharing (SocialShareLibrary: the text goes to the clipboard),
// game services (GameServiceLibrary: not signed in; scores and achievements kept for the session) and the
// battle service (MultiplayerGameService: no opponent; connection and room requests are refused).
// Reports reach the game through its native entry points at the start of a later frame. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "host/desktop/HostMethods.h"

struct SDL_Window;

namespace host {

class ServicesHost {
public:
    struct Options {
        SDL_Window* window = nullptr;  // null when headless: shares are logged instead of copied
        std::string dataDir;           // where remote-config.conf is looked for
    };
    /// Finds a native entry point by its full symbol name (nullptr when the game lacks it).
    using EntryResolver = std::function<void*(const std::string& symbol)>;

    explicit ServicesHost(Options options);
    ~ServicesHost();
    ServicesHost(const ServicesHost&) = delete;
    ServicesHost& operator=(const ServicesHost&) = delete;

    void registerMethods();

    /// Replaces the symbol lookup (tests); an empty one restores the process's exported symbols.
    static void setEntryResolver(EntryResolver resolver);
    /// "key = value" lines; blank lines and lines starting with '#' are skipped.
    static std::map<std::string, std::string> readRemoteConfig(const std::string& path);

    const std::string& lastShared() const { return m_lastShared; }
    int bestScore(const std::string& leaderboard) const;

private:
    // One group of host methods each, in the order registerMethods() adds them.
    void registerBanners();
    void registerRemoteConfig();
    void registerSharing();
    void registerGameServices();
    void registerBattle();
    void share(const std::string& text, const char* reportEntry);

    Options m_options;
    HostMethods m_methods;
    std::map<std::string, std::string> m_remote;
    std::map<std::string, int> m_scores;
    std::set<std::string> m_achievements;
    std::map<std::string, int> m_steps;
    std::string m_lastShared;
    int m_gravity = 0;
};

}  // namespace host
