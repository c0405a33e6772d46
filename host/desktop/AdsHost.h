// The desktop's ad services: rewarded videos (RewardedAdsLibrary, RewardVideoActivity, FunctionLibrary's
// video methods) and interstitials (FunctionLibrary's full-ad methods, RewardVideoActivity's), in one of
// three modes. demo: a DemoAdScene placeholder (close early = cancelled, wait = rewarded), loads take a
// second; instant: every ad is ready and ends rewarded or closed at once; none: nothing is registered, so
// the game's defaults for a missing host apply. Outcomes reach the game through its native entry points.
// Must outlive the Director's loop (its methods and scenes call back into it). Main thread only.
#pragma once

#include <string>

#include "host/desktop/DemoAdScene.h"
#include "host/desktop/HostMethods.h"

namespace host {

class AdsHost {
public:
    enum class Mode { Demo, Instant, None };
    /// "demo", "instant" or "none"; false for anything else.
    static bool parseMode(const std::string& text, Mode& mode);
    static constexpr float LOAD_SECONDS = 1.0f;

    AdsHost(Mode mode, float demoSeconds);
    ~AdsHost();
    AdsHost(const AdsHost&) = delete;
    AdsHost& operator=(const AdsHost&) = delete;

    void registerMethods();

    Mode getMode() const { return m_mode; }
    bool isRewardedLoaded() const { return m_rewardedLoaded; }
    bool isInterstitialLoaded() const { return m_interstitialLoaded; }
    bool isShowing() const { return m_showing != Showing::Nothing; }

private:
    enum class Showing { Nothing, Rewarded, Interstitial };

    void requestRewarded(const std::string& cls);
    /// `cls` is the class whose entry points hear the outcome; `endEntry` is FunctionLibrary's onVedioAdEnd
    /// route (outcome-free) when set.
    void showRewarded(const std::string& cls, bool endEntry);
    void requestInterstitial();
    void showInterstitial(const std::string& cls, const std::string& closedEntry);
    void loadLater(bool rewarded);

    Mode m_mode;
    float m_demoSeconds;
    bool m_rewardedLoaded;
    bool m_rewardedLoading = false;
    bool m_interstitialLoaded;
    bool m_interstitialLoading = false;
    Showing m_showing = Showing::Nothing;
    HostMethods m_methods;
};

}  // namespace host
