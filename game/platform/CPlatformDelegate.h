// The one facade through which the game asks the host application for platform services (vibration,
// banners, interstitials, links, alerts, device queries), and where the host's banner, interstitial,
// video-end and sign-in reports arrive. Main thread only; host reports must arrive on that thread too.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class ActionInstant;
}

enum EHAligment { kEHAligmentLeft = 0, kEHAligmentCenter = 1, kEHAligmentRight = 2 };

class CPlatformDelegate : public engine::Ref {
public:
    /// Created on first use; lives until the process ends (tests call destroyInstance()).
    static CPlatformDelegate* getInstance();
    static void destroyInstance();
    ~CPlatformDelegate() override;

    virtual engine::ActionInstant* getBannerShowCall() const { return m_bannerShowCall.get(); }
    /// Retains the action, run each time a banner has been shown.
    virtual void setBannerShowCall(engine::ActionInstant* action);
    virtual engine::ActionInstant* getRateTouchCallBack() const { return m_rateTouchCall.get(); }
    /// Retains the action, run at the start of doRate().
    virtual void setRateTouchCallBack(engine::ActionInstant* action);

    // -- what the game uses -----------------------------------------------------------------------------
    /// Asks the host each time: a page learns its safe-area inset only once it is laid out.
    bool isDeviceIPhoneX() const;
    bool isDeviceIPhoneXSh() const { return false; }
    bool isDeviceIPhoneXXh() const { return false; }
    void doShake(int strength);
    void setBannerVisible(bool visible);
    void doRequestFullAd();
    bool isFullAdFinished();
    void doShowInterstitialAd(const std::string& placement);
    void openWebUrl(const std::string& url);
    std::string getCurVersionName();
    void doAlert(const std::string& text);
    /// The bool is not passed on; false when the host cannot copy.
    bool doCopyPictureToPhoto(const std::string& path, const std::string& fileName, bool notify);

    // -- the rest of the surface ------------------------------------------------------------------------
    bool getEnableShake();
    void setEnableShake(bool enabled);
    void doRate();
    void doEventByName(const std::string& name);
    bool isNetworkConnected();
    void startLoadBannerAd();
    bool getCanPlayVedio();
    void doShowVedioAd();
    std::string getAppPageInfo();
    void setHalfBannerAdVisiable(bool visible);
    void setPlayerLevel(int level);
    void doEventVaule(const std::string& name, int value);
    void doEventPageStart(const std::string& name);
    void doEventPageEnd(const std::string& name);
    void doOpenStoreUrl(const std::string& url);
    void doOpenStoreUrlForTessaglow(const std::string& url);
    void doListDeveloperApps(const std::string& developer);
    void doSendEmail();
    void showAppWall();
    void setBannerIsAtTop(bool top);
    bool getIsBannerShow() const { return m_bannerShown; }
    bool getBannerIsAtTop() const { return m_bannerAtTop; }
    bool getBannerIsVisible() const { return m_bannerVisible; }
    /// The host's banner height plus a margin of 15.
    float getBannerHeight();
    void doSetHorizontalAlignment(EHAligment alignment);
    void doShareImage(const std::string& a, const std::string& b, const std::string& c);
    std::string getInstallAppPackages();
    /// The installed packages whose item contains `filter`, joined with ","; "null" when there are none.
    std::string getInstalledGames(const std::string& filter);
    std::string getCurrentCountry();
    std::string getOnlineParam(const std::string& key);
    bool getIsShow();
    void startLoadRewardVideoAds();
    std::string getReleaseVersion();
    std::string getDeviceIdentify();
    void onVibrate(int milliseconds);
    void onCancelVibrate();
    std::string downloadUrl(const std::string& url);
    std::string getTotalMemory();
    std::string getMemoryFree();
    std::string getInternalToatalSpace();
    int getCurVersionCode();
    bool isShowBannerToPhone() const { return true; }
    void showLeaderboard(const std::string& board);
    void loadMoreScores(const std::string& board);
    void loadMyScores(const std::string& board);
    void submitScore(const std::string& board, int score);
    void setVedioPlayEnd_callBack(std::function<void()> callback) { m_videoEndCallback = std::move(callback); }
    /// One-shot: cleared after it runs.
    void setFullAdClosedCallback(std::function<void()> callback) { m_fullAdClosedCallback = std::move(callback); }
    void setGPLoginCallback(std::function<void()> callback) { m_signInCallback = std::move(callback); }
    void setCopyPictureCallbacks(std::function<void()> finished, std::function<void()> failed);

    // Nothing to do on this platform.
    void doALYAnalysisByKey(const std::string&) {}
    void doALYAnalysisByKey_Value(const std::string&, const std::string&) {}
    void doALYAnalysisByKey_Map(const std::string&) {}
    void doShowMoreGames() {}
    void doPlaySound(const std::string&) {}
    void doSetAdBorderVisible(bool) {}
    void doCallVoid_VoidFunctions(const std::string&) {}
    void doCallVoid_StrFunctions(const std::string&, const std::string&) {}
    void doCallVoid_StrIntFunctions(const std::string&, const std::string&, int) {}
    void doCallVoid_StrFloatFunctions(const std::string&, const std::string&, float) {}

    // -- host reports -----------------------------------------------------------------------------------
    void onBannerShow();
    void onFullAdClose();
    void doVedioPlayCallBack();
    void onGPLoginSucess();
    void onCopyPictureToPhotoFinish();
    void onCopyPictureToPhotoDefeat();

private:
    CPlatformDelegate();
    void afterBannerShown();

    engine::RefPtr<engine::ActionInstant> m_bannerShowCall;
    engine::RefPtr<engine::ActionInstant> m_rateTouchCall;
    std::function<void()> m_copyFinishedCallback;
    std::function<void()> m_copyFailedCallback;
    std::function<void()> m_fullAdClosedCallback;
    std::function<void()> m_signInCallback;
    bool m_bannerShown = false;
    bool m_bannerAtTop = true;
    bool m_bannerVisible = true;
    bool m_shakeEnabled = true;
    std::function<void()> m_videoEndCallback;
};
