// The platform's implementation of every host service the facade offers: each request becomes one
// static host call through the call shapes of CJavaHelper. Holds no state of its own.
#pragma once

#include <string>

#include "i18n/GameGlobals.h"

class CAndroidIosDelegate {
public:
    static constexpr int GLOBAL_STEP = GameGlobals::FUNCTION_LIBRARY;

    /// The class the vibration and photo calls go to; the facade sets it when it is created.
    static void setFunctionClassPath(const std::string& path);
    static const std::string& getFunctionClassPath();

    void doShake(int strength);
    void onVibrate(int milliseconds);
    void onCancelVibrate();
    bool doCopyPictureToPhoto(const std::string& path, const std::string& fileName);
    /// Whether the screen has a notch (or another cut-out) the layouts must leave room for; false when the
    /// host does not say.
    bool isDeviceNotched();

    void setBannerVisible(bool visible);
    void setBannerIsAtTop(bool top);
    void startLoadBannerAd();
    float getBannerHeight();
    void setHalfBannerAdVisiable(bool visible);
    void doRequestFullAd();
    bool isFullAdFinished();
    void doShowInterstitialAd(const std::string& placement);
    bool getCanPlayVedio();
    void doShowVedioAd();

    void openWebUrl(const std::string& url);
    std::string getCurVersionName();
    int getCurVersionCode();
    void doAlert(const std::string& text);
    void doRate();
    void doEventByName(const std::string& name);
    void doEventVaule(const std::string& name, int value);
    void doEventPageStart(const std::string& name);
    void doEventPageEnd(const std::string& name);
    void setPlayerLevel(int level);
    bool isNetworkConnected();
    std::string getAppPageInfo();
    void doOpenStoreUrl(const std::string& url);
    void doOpenStoreUrlForTessaglow(const std::string& url);
    void doListDeveloperApps(const std::string& developer);
    void doSendEmail();
    void showAppWall();
    void doSetHorizontalAlignment(int alignment);
    void doShareImage(const std::string& a, const std::string& b, const std::string& c);
    std::string getInstallAppPackages();
    std::string getCurrentCountry();
    std::string getOnlineParam(const std::string& key);
    std::string getReleaseVersion();
    std::string getDeviceIdentify();
    std::string downloadUrl(const std::string& url);
    std::string getTotalMemory();
    std::string getMemoryFree();
    std::string getInternalToatalSpace();
    void showLeaderboard(const std::string& board);
    void loadMoreScores(const std::string& board);
    void loadMyScores(const std::string& board);
    void submitScore(const std::string& board, int score);

    // RewardVideoActivity.
    bool getIsShow();
    void startLoadRewardVideoAds();
    void setBannerDestroy();
    void setLoadBannerAd();
    void setRequestPermission();
    void setBannerGravity(bool value);
    void setBannerVisibility(bool value);
    bool getIsFullShow();
    void showFullAd();

    // Calls the facade does not expose.
    bool isBannerAdLoaded();
    void addNoticfy(int seconds);
};
