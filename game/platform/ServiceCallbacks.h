// The native entry points of the other host services (native banners, sharing, game services and the
// battle service), named as the host layer expects them. Texts arrive as UTF-8 C strings that may be null;
// every entry must be called on the engine's main thread.
#pragma once

extern "C" {

void Java_cn_vantoral_toolkit_AdmobNativeUtils_onBannerHeightMeasured(void);

void Java_cn_vantoral_toolkit_SocialShareLibrary_onShareSuccess(void);
void Java_cn_vantoral_toolkit_SocialShareLibrary_onInviteSuccess(void);
void Java_cn_vantoral_toolkit_SocialShareLibrary_onShareError(const char* message);

void Java_cn_vantoral_toolkit_GameServiceLibrary_onFinish(void);
void Java_cn_vantoral_toolkit_GameServiceLibrary_onUnFinished(void);
void Java_cn_vantoral_toolkit_GameServiceLibrary_onGameServiceConnected(void);

void Java_cn_vantoral_toolkit_MultiplayerGameService_onGameServiceConnected(bool connected);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomCreationFinished(bool ok);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomLeaveFinished(bool ok);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onOpponentJoined(const char* name, const char* avatar);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onGameStarted(int number);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onOpponentLeft(void);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onMyLeft(void);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onGameMessageReceived(const char* json);
void Java_cn_vantoral_toolkit_MultiplayerGameService_onBattleLeaderboardSynced(const char* data, int a, int b);

}  // extern "C"
