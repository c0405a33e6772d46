// One rewarded-video request: shows a ready video, or covers the screen while it asks the host for one
// (5 s at most), and reports the outcome only by writing GameData's video callback number (3 watched,
// 4 no reward). Main thread only; host reports must arrive on that thread.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

class VideoAdsHandler : public engine::Ref {
public:
    using Callback = std::function<void(engine::Ref*)>;

    /// Created on first use; lives until the process ends (tests call destroyInstance()).
    static VideoAdsHandler* getInstance();
    static void destroyInstance();
    ~VideoAdsHandler() override = default;

    virtual Callback getVideoCancelCallback() const { return m_cancelCallback; }
    virtual void setVideoCancelCallback(Callback callback) { m_cancelCallback = std::move(callback); }
    virtual Callback getVideoRewardedCallback() const { return m_rewardedCallback; }
    virtual void setVideoRewardedCallback(Callback callback) { m_rewardedCallback = std::move(callback); }
    virtual Callback getVideoShowStartCallback() const { return m_showStartCallback; }
    virtual void setVideoShowStartCallback(Callback callback) { m_showStartCallback = std::move(callback); }
    virtual Callback getVideoTimeoutCallback() const { return m_timeoutCallback; }
    virtual void setVideoTimeoutCallback(Callback callback) { m_timeoutCallback = std::move(callback); }

    void showVideo(Callback rewarded, Callback cancel, const std::string& placement, const std::string& extra);
    void showAvailableVideo();
    void onVideoAdsLoaded();
    void cleanVideoCallbacks();
    void afterVideoAdsViewed(float) {}
    void afterVideoAdsCanceld(float) {}

    const std::string& getPlacement() const { return m_placement; }

private:
    VideoAdsHandler() = default;
    void onWaitTimedOut();
    /// Sends "<prefix><placement><suffix>" unless the placement is empty.
    void trackPlacement(const char* prefix, const char* suffix) const;

    Callback m_cancelCallback;
    Callback m_rewardedCallback;
    Callback m_showStartCallback;
    Callback m_timeoutCallback;
    std::string m_extra;
    [[maybe_unused]] bool m_flag = true;  // one of the handler's documented fields; nothing reads it
    std::string m_placement = "Unknown";
};
