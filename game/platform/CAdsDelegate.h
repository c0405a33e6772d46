// The thin bridge to the host's rewarded-ads class: its requests, and the callbacks its reports fire.
// The callback fields are public because the video flow arms and clears them directly.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

class CAdsDelegate : public engine::Ref {
public:
    /// Created on first use; lives until the process ends (tests call destroyInstance()).
    static CAdsDelegate* getInstance();
    static void destroyInstance();

    virtual bool getIsCurrentSceneActive() const { return m_isCurrentSceneActive; }
    virtual void setIsCurrentSceneActive(bool active) { m_isCurrentSceneActive = active; }
    virtual bool getIsCurrentDialogActive() const { return m_isCurrentDialogActive; }
    virtual void setIsCurrentDialogActive(bool active) { m_isCurrentDialogActive = active; }

    // A missing host method makes a request do nothing and the query answer false.
    void startLoadAds();
    void requestAds();
    bool isRewardedAdLoaded();
    /// Marks the current scene active, then asks the host to show the video.
    void showReardedAd(const std::string& a, const std::string& b);

    /// Empties the loaded, viewed, clicked and cancelled callbacks.
    void cleanRewardedCallbacks();
    void cleanFullCallbacks() { fullAdCanceledCallback = nullptr; }

    // Host reports (from either rewarded-ads host class); an empty callback makes them do nothing.
    void onNativeRewardedAdLoaded() { fire(loadedCallback); }
    void onRewardedAdViewed() { fire(viewedCallback); }
    void onRewardedAdCanceled() { fire(canceledCallback); }
    void onRewardedAdClicked() { fire(clickedCallback); }
    void onFullAdCanceled() { fire(fullAdCanceledCallback); }

    std::function<void()> loadedCallback;
    std::function<void()> viewedCallback;
    std::function<void()> clickedCallback;
    std::function<void()> canceledCallback;
    std::function<void()> fullAdCanceledCallback;

private:
    CAdsDelegate() = default;
    /// Runs a copy: the callback may empty or replace its own slot while it runs.
    static void fire(const std::function<void()>& callback);

    bool m_isCurrentSceneActive = false;
    bool m_isCurrentDialogActive = false;
    std::string m_classPath = "cn/vantoral/toolkit/RewardedAdsLibrary";
};
