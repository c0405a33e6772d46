// The native entry points the host application calls when something happens on its side (a banner
// shown, an ad closed, a video watched). Named as the host layer expects them; every one must be
// called on the engine's main thread, the one that runs the game loop.
#pragma once

extern "C" {

void Java_cn_vantoral_toolkit_FunctionLibrary_onBannerShow(void);
void Java_cn_vantoral_toolkit_FunctionLibrary_onInterstitialClosed(void);
void Java_cn_vantoral_toolkit_FunctionLibrary_onVedioAdEnd(void);
void Java_cn_vantoral_toolkit_FunctionLibrary_onGPLoginSucess(void);
void Java_cn_vantoral_toolkit_FunctionLibrary_onGetRankDataFinish(void);
void Java_cn_vantoral_toolkit_FunctionLibrary_onGetMyRankDataFinish(void);

void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onNativeRewardedAdLoaded(void);
void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdViewed(void);
void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(void);
void Java_cn_vantoral_toolkit_RewardedAdsLibrary_onRewardedAdClicked(void);

void Java_cn_vantoral_toolkit_RewardVideoActivity_onNativeRewardedAdLoaded(void);
void Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdViewed(void);
void Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdCanceled(void);
void Java_cn_vantoral_toolkit_RewardVideoActivity_onRewardedAdClicked(void);
void Java_cn_vantoral_toolkit_RewardVideoActivity_onFullAdCanceled(void);

}  // extern "C"
