/*
 * Runs one rewarded-video request from the click to its outcome. A ready video starts at once;
 * otherwise a cover counts down while the ads delegate loads one, and the load or the countdown
 * ends the wait. Ready and freshly loaded videos both go through showAvailableVideo(), which hooks
 * the delegate's viewed and canceled reports before starting playback. The request's state lives
 * in the single instance, so a new showVideo() replaces the callbacks and placement of the one
 * before.
 */
#include "platform/VideoAdsHandler.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "i18n/CStrinCfg.h"
#include "i18n/GameGlobals.h"
#include "platform/AdScreens.h"
#include "platform/CAdsDelegate.h"
#include "platform/CPlatformDelegate.h"
#include "platform/FirebaseAnalyticsService.h"

namespace {
VideoAdsHandler* g_instance = nullptr;
constexpr const char* kCoverName = "mProgressTouchDialog";
constexpr int kCoverZ = 99999;
constexpr int kWaitSeconds = 5;

void track(const std::string& name) {
    FirebaseAnalyticsService::getInstance()->trackEvent(name);
}
}  // namespace

VideoAdsHandler* VideoAdsHandler::getInstance() {
    if (!g_instance) {
        g_instance = new VideoAdsHandler();
        engine::GlobalState::add(GameGlobals::VIDEO_ADS, "VideoAdsHandler", &VideoAdsHandler::destroyInstance);
    }
    return g_instance;
}

void VideoAdsHandler::destroyInstance() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

void VideoAdsHandler::trackPlacement(const char* prefix, const char* suffix) const {
    if (!m_placement.empty()) track(prefix + m_placement + suffix);
}

// With placement "Shop" the events are Admob_ShowAd_Shop_Click, then Admob_ShowAd_Shop for a ready
// video, Admob_ShowAd_Shop_LS after a load, or Admob_Failed_Shop on a timeout.
void VideoAdsHandler::showVideo(Callback rewarded, Callback cancel, const std::string& placement,
                                const std::string& extra) {
    m_rewardedCallback = std::move(rewarded);
    m_cancelCallback = std::move(cancel);
    m_extra = extra;
    m_placement = placement;
    trackPlacement("Admob_ShowAd_", "_Click");

    if (CAdsDelegate::getInstance()->isRewardedAdLoaded()) {
        showAvailableVideo();
        trackPlacement("Admob_ShowAd_", "");
        return;
    }
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        engine::Node* cover = AdScreens::makeWaitCover(kWaitSeconds, [](engine::Ref*) {
            // The cover belongs to the scene and can outlive the handler, so the instance is
            // looked up when the time is up.
            if (g_instance) g_instance->onWaitTimedOut();
        });
        if (cover) {
            cover->setName(kCoverName);
            scene->addChild(cover, kCoverZ);
        }
    }
    // Set before the request goes out, so a load reported from inside requestAds() is heard too.
    CAdsDelegate::getInstance()->loadedCallback = [this] { onVideoAdsLoaded(); };
    CAdsDelegate::getInstance()->requestAds();
}

void VideoAdsHandler::onVideoAdsLoaded() {
    // Clearing loadedCallback destroys the function this call came from, and the start callback is
    // the caller's code; the reference keeps the handler alive until the last event is sent.
    engine::RefPtr<VideoAdsHandler> keep(this);
    CAdsDelegate::getInstance()->loadedCallback = nullptr;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->removeChildByName(kCoverName);
    showAvailableVideo();
    trackPlacement("Admob_ShowAd_", "_LS");
}

void VideoAdsHandler::onWaitTimedOut() {
    AdScreens::reportVideoResult(4);
    // A video that loads after the player was told there is none must not start.
    CAdsDelegate::getInstance()->loadedCallback = nullptr;
    CPlatformDelegate::getInstance()->doAlert(getLocalString("video_not_available"));
    trackPlacement("Admob_Failed_", "");
}

void VideoAdsHandler::showAvailableVideo() {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    // onVideoAdsLoaded() comes here without asking whether a video is ready; if none is, the
    // outcome is 4 and the callbacks are dropped.
    if (!ads->isRewardedAdLoaded()) {
        AdScreens::reportVideoResult(4);
        cleanVideoCallbacks();
        return;
    }
    track("AD_REWARD_SHOW");
    ads->viewedCallback = [] {
        track("AD_REWARD_SHOW_END");
        CAdsDelegate::getInstance()->viewedCallback = nullptr;
        AdScreens::reportVideoResult(3);
    };
    ads->canceledCallback = [] {
        CAdsDelegate::getInstance()->canceledCallback = nullptr;
        AdScreens::reportVideoResult(4);
    };
    if (m_showStartCallback) {
        // Moved out and cleared before the call, so it runs once and may itself set a new one.
        Callback callback = std::move(m_showStartCallback);
        m_showStartCallback = nullptr;
        callback(this);
    }
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    ads->showReardedAd("", "");
}

void VideoAdsHandler::cleanVideoCallbacks() {
    m_cancelCallback = nullptr;
    m_rewardedCallback = nullptr;
    m_showStartCallback = nullptr;
    m_timeoutCallback = nullptr;
    CAdsDelegate::getInstance()->cleanRewardedCallbacks();
    CAdsDelegate::getInstance()->setIsCurrentSceneActive(false);
}
