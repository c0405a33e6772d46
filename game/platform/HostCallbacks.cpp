/*
 * Passes the host's ad and login reports on to the delegates and holds no state of its own.
 * FunctionLibrary reports go to CPlatformDelegate, apart from the two rank reports, which do
 * nothing; those of the two rewarded-ad classes go to CAdsDelegate. The forwards are direct calls,
 * so the delegate's handler has returned before control goes back to the host.
 */
#include "platform/HostCallbacks.h"

#include "i18n/CSingleton.h"
#include "platform/CAdsDelegate.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CPlatformDelegate.h"

extern "C" {

void Java_cn_vantoral_toolkit_FunctionLibrary_onBannerShow(void) {
    CSingleton<CAndroidIosDelegate>::getInstance();
    CPlatformDelegate::getInstance()->onBannerShow();
}

void Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed(void) {
    CPlatformDelegate::getInstance()->onFullAdClose();
}

// The spelling is part of the exported symbol: extern "C" keeps the name unmangled, so a rename
// here must be matched in the header and on the host's side.
void Java_cn_vantoral_toolkit_FunctionLibrary_onVedioAdEnd(void) {
    CSingleton<CAndroidIosDelegate>::getInstance();
    CPlatformDelegate::getInstance()->doVedioPlayCallBack();
}

void Java_cn_vantoral_toolkit_FunctionLibrary_onGPLoginSucess(void) {
    CPlatformDelegate::getInstance()->onGPLoginSucess();
}

// Rank data is not shown anywhere; the reports are accepted so the host can send them.
void Java_cn_vantoral_toolkit_FunctionLibrary_onGetRankDataFinish(void) {}
void Java_cn_vantoral_toolkit_FunctionLibrary_onGetMyRankDataFinish(void) {}

void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onNativeRewardedAdLoaded(void) {
    CAdsDelegate::getInstance()->onNativeRewardedAdLoaded();
}
void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed(void) {
    CAdsDelegate::getInstance()->onRewardedAdViewed();
}
void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(void) {
    CAdsDelegate::getInstance()->onRewardedAdCanceled();
}
void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdClicked(void) {
    CAdsDelegate::getInstance()->onRewardedAdClicked();
}

// This group ends in the same CAdsDelegate methods as the RewardedAdsLibrary reports above, so the
// delegate cannot tell from the call which host class sent it.
void Java_cn_vantoral_toolkit_RewardVideoActivity_onNativeRewardedAdLoaded(void) {
    CAdsDelegate::getInstance()->onNativeRewardedAdLoaded();
}
void Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdViewed(void) {
    CAdsDelegate::getInstance()->onRewardedAdViewed();
}
void Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdCanceled(void) {
    CAdsDelegate::getInstance()->onRewardedAdCanceled();
}
void Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdClicked(void) {
    CAdsDelegate::getInstance()->onRewardedAdClicked();
}
// Has no RewardedAdsLibrary counterpart; a cancelled full ad is reported through this class alone.
void Java_cn_vantoral_toolkit_RewardVideoActivity_onFullAdCanceled(void) {
    CAdsDelegate::getInstance()->onFullAdCanceled();
}

}  // extern "C"
