/*
 * Simulates an ad service with two loaded flags, two loading flags and one record of what is on
 * screen. The methods registered with the bridge either read these flags or call the request and
 * show functions. A request leads to a delayed load that sets the loaded flag. A demo show uses up
 * that flag and pushes a scene, whose callback clears the record and posts the outcome to the
 * class that asked. Instant mode posts the outcome straight away and leaves the flags alone.
 */
#include "host/desktop/AdsHost.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/services/Scheduler.h"
#include "host/desktop/NativeCallbacks.h"

namespace host {

namespace {

using Args = engine::HostBridge::Args;
using Value = engine::HostBridge::Value;

constexpr const char* kPath = "cn/vantoral/toolkit/";
constexpr const char* kRewardedAds = "RewardedAdsLibrary";
constexpr const char* kRewardActivity = "RewardVideoActivity";
constexpr const char* kFunctions = "FunctionLibrary";

std::string path(const char* cls) {
    return std::string(kPath) + cls;
}

}  // namespace

// The match is exact and case-sensitive. On false, `mode` keeps the value the caller gave it.
bool AdsHost::parseMode(const std::string& text, Mode& mode) {
    if (text == "demo")
        mode = Mode::Demo;
    else if (text == "instant")
        mode = Mode::Instant;
    else if (text == "none")
        mode = Mode::None;
    else
        return false;
    return true;
}

// A demo host starts with one video ready, as a phone's host has usually preloaded one by the first
// request; interstitials are loaded when the game asks for them.
AdsHost::AdsHost(Mode mode, float demoSeconds)
    : m_mode(mode),
      m_demoSeconds(demoSeconds),
      m_rewardedLoaded(mode != Mode::None),
      m_interstitialLoaded(mode == Mode::Instant) {}

// A pending load captures `this`, so its timer is cancelled here. If the Director no longer exists
// there is no scheduler to clean up.
AdsHost::~AdsHost() {
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

void AdsHost::registerMethods() {
    if (m_mode == Mode::None) {
        engine::log("host: ads mode none: no ad classes registered");
        return;
    }
    HostMethods& m = m_methods;
    // Makes a handler that only logs. It keeps the bare pointer `what`, so callers have to pass
    // strings that outlive the registration, as the literals in the loops below do.
    auto ignore = [](const char* what) {
        return [what](const Args&) {
            engine::log("host: %s: no banners on the desktop", what);
            return Value();
        };
    };

    // RewardedAdsLibrary
    m.add(path(kRewardedAds), "startLoadAds", "()V", [this](const Args&) {
        requestRewarded(kRewardedAds);
        return Value();
    });
    m.add(path(kRewardedAds), "requestAds", "()V", [this](const Args&) {
        requestRewarded(kRewardedAds);
        return Value();
    });
    // Only the loaded flag is reported, so the answer stays true in instant mode and turns false
    // in demo mode from the start of a video until the next load ends.
    m.add(path(kRewardedAds), "isRewardedAdLoaded", "()Z", [this](const Args&) { return Value(m_rewardedLoaded); });
    // Accepts the two strings of the signature but uses neither; the outcome goes to this class
    // whatever they hold.
    m.add(path(kRewardedAds), "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V", [this](const Args&) {
        showRewarded(kRewardedAds, false);
        return Value();
    });

    // RewardVideoActivity: its own video and interstitial routes, and banner switches.
    m.add(path(kRewardActivity), "showAd", "()V", [this](const Args&) {
        showRewarded(kRewardActivity, false);
        return Value();
    });
    // True only while a demo video scene is up. Instant mode never sets m_showing, so there the
    // answer is always false.
    m.add(path(kRewardActivity), "getIsShow", "()Z",
          [this](const Args&) { return Value(m_showing == Showing::Rewarded); });
    // Each interstitial route names its own closing entry point; FunctionLibrary's below hears
    // "onInterstitialClosed" instead.
    m.add(path(kRewardActivity), "showFullAd", "()V", [this](const Args&) {
        showInterstitial(kRewardActivity, "onFullAdCanceled");
        return Value();
    });
    m.add(path(kRewardActivity), "getIsFullShow", "()Z",
          [this](const Args&) { return Value(m_showing == Showing::Interstitial); });
    for (const char* method : {"setBannerDestroy", "setLoadBannerAd", "setRequestPermission"}) {
        m.add(path(kRewardActivity), method, "()V", ignore(method));
    }
    for (const char* method : {"setBannerGravity", "setBannerVisibility"}) {
        m.add(path(kRewardActivity), method, "(Z)V", ignore(method));
    }

    // FunctionLibrary: interstitials and its video route.
    m.add(path(kFunctions), "doRequestFullAd", "()V", [this](const Args&) {
        requestInterstitial();
        return Value();
    });
    m.add(path(kFunctions), "isFullAdFinished", "()Z", [this](const Args&) { return Value(m_interstitialLoaded); });
    m.add(path(kFunctions), "doShowFullAd", "(Ljava/lang/String;)V", [this](const Args&) {
        showInterstitial(kFunctions, "onInterstitialClosed");
        return Value();
    });
    m.add(path(kFunctions), "canShowVedioAd", "()Z", [this](const Args&) { return Value(m_rewardedLoaded); });
    m.add(path(kFunctions), "doShowVedioAd", "()V", [this](const Args&) {
        showRewarded(kFunctions, true);
        return Value();
    });
}

// Every request leads to a loaded message: at once if a video is ready, otherwise when the load
// finishes. A request made during a load joins that load.
void AdsHost::requestRewarded(const std::string& cls) {
    if (m_rewardedLoaded) {
        // Already there: say so again, as an ad service answers a repeated request.
        NativeCallbacks::post(cls, "onNativeRewardedAdLoaded");
        return;
    }
    loadLater(true);
}

// Nothing is posted when an interstitial is ready; the game finds out by asking isFullAdFinished.
void AdsHost::requestInterstitial() {
    if (!m_interstitialLoaded) loadLater(false);
}

void AdsHost::loadLater(bool rewarded) {
    // A reference, so that setting it below marks the chosen kind as loading. A second call before
    // the timer fires returns without starting another.
    bool& loading = rewarded ? m_rewardedLoading : m_interstitialLoading;
    if (loading) return;
    loading = true;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // The two keys differ so that a video and an interstitial can load at the same time under the
    // same target.
    scheduler->schedule(
        [this, rewarded](float) {
            if (rewarded) {
                m_rewardedLoading = false;
                m_rewardedLoaded = true;
                NativeCallbacks::post(kRewardedAds, "onNativeRewardedAdLoaded");
            } else {
                m_interstitialLoading = false;
                m_interstitialLoaded = true;
            }
        },
        this, 0, 0, LOAD_SECONDS, false, rewarded ? "load.rewarded" : "load.interstitial");
}

void AdsHost::showRewarded(const std::string& cls, bool endEntry) {
    // A refused show is logged but posts no outcome. isShowing() covers both kinds, so a video
    // cannot open on top of an interstitial either.
    if (!m_rewardedLoaded || isShowing()) {
        engine::log("host: no rewarded video ready to show");
        return;
    }
    // `cls` is captured by value because the callers pass a temporary string, while the demo scene
    // calls this long after showRewarded() has returned. With `endEntry` set, the same message is
    // posted whether the video was watched or closed early.
    auto report = [cls, endEntry](bool rewarded) {
        if (endEntry) {
            NativeCallbacks::post(cls, "onVedioAdEnd");
        } else {
            NativeCallbacks::post(cls, rewarded ? "onRewardedAdViewed" : "onRewardedAdCanceled");
        }
    };
    // The loaded flag stays set, so the next show succeeds without a new request.
    if (m_mode == Mode::Instant) {
        report(true);
        return;
    }
    m_rewardedLoaded = false;
    m_showing = Showing::Rewarded;
    engine::log("host: showing the demo rewarded video (%.0f s)", m_demoSeconds);
    auto* scene = DemoAdScene::create(DemoAdScene::Kind::Rewarded, m_demoSeconds, [this, report](bool completed) {
        // Cleared before the outcome is reported, so that a game reacting to it by showing another
        // ad is not refused by isShowing().
        m_showing = Showing::Nothing;
        engine::log("host: demo rewarded video %s", completed ? "watched: rewarded" : "closed early: cancelled");
        report(completed);
        // The next video starts loading after either outcome, without waiting for a request.
        loadLater(true);
    });
    engine::Director::getInstance()->pushScene(scene);
}

void AdsHost::showInterstitial(const std::string& cls, const std::string& closedEntry) {
    if (!m_interstitialLoaded || isShowing()) {
        engine::log("host: no interstitial ready to show");
        return;
    }
    if (m_mode == Mode::Instant) {
        NativeCallbacks::post(cls, closedEntry);
        return;
    }
    // Unlike a rewarded video, an interstitial is not reloaded when it closes: the flag stays
    // false until the game calls doRequestFullAd again.
    m_interstitialLoaded = false;
    m_showing = Showing::Interstitial;
    engine::log("host: showing the demo interstitial (%.0f s)", m_demoSeconds);
    // The completed flag is ignored, since closing early and waiting to the end both count as
    // closed. The strings are copied because the scene outlives this call.
    auto* scene = DemoAdScene::create(DemoAdScene::Kind::Interstitial, m_demoSeconds, [this, cls, closedEntry](bool) {
        m_showing = Showing::Nothing;
        NativeCallbacks::post(cls, closedEntry);
    });
    engine::Director::getInstance()->pushScene(scene);
}

}  // namespace host
