/*
 * Hands the host's reports about banners, sharing, game services and battles to the singleton
 * responsible for each. No state is kept here; the receiving object stores what is needed and runs
 * the callbacks. For the three platform bridges, getInstance() creates the object if necessary, so
 * a report that arrives before any callback is set finds an empty one and runs nothing. Null texts
 * are replaced here or left to the receiver, depending on the report.
 */
#include "platform/ServiceCallbacks.h"

#include "platform/CSocialShareDelegate.h"
#include "platform/GameCenterPlatform.h"
#include "platform/MultiplayerServicePlatform.h"
#include "platform/NativeAdsDelegate.h"

extern "C" {

void Java_cn_vantoral_toolkit_AdmobNativeUtils_onBannerHeightMeasured(void) {
    NativeAdsDelegate::getInstance()->onBannerHeightMeasured();
}

void Java_cn_vantoral_toolkit_SocialShareLibrary_onShareSuccess(void) {
    CSocialShareDelegate::getInstance()->onShareSuccess();
}
void Java_cn_vantoral_toolkit_SocialShareLibrary_onInviteSuccess(void) {
    CSocialShareDelegate::getInstance()->onInviteSuccess();
}
void Java_cn_vantoral_toolkit_SocialShareLibrary_onShareError(const char* message) {
    // A null message becomes an empty text, so the error is still reported.
    CSocialShareDelegate::getInstance()->onShareError(message ? message : "");
}

void Java_cn_vantoral_toolkit_GameServiceLibrary_onFinish(void) {
    GameCenterPlatform::getInstance()->onFinish();
}
void Java_cn_vantoral_toolkit_GameServiceLibrary_onUnFinished(void) {
    GameCenterPlatform::getInstance()->onUnFinished();
}
void Java_cn_vantoral_toolkit_GameServiceLibrary_onGameServiceConnected(void) {
    GameCenterPlatform::getInstance()->onGameServiceConnected();
}

void Java_cn_vantoral_toolkit_MultiplayerGameService_onGameServiceConnected(bool connected) {
    MultiplayerServicePlatform::getInstance()->onGameServiceConnected(connected);
}
void Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomCreationFinished(bool ok) {
    MultiplayerServicePlatform::getInstance()->onRoomCreationFinished(ok);
}
void Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomLeaveFinished(bool ok) {
    MultiplayerServicePlatform::getInstance()->onRoomLeaveFinished(ok);
}
void Java_cn_vantoral_toolkit_MultiplayerGameService_onOpponentJoined(const char* name, const char* avatar) {
    // Null pointers go through unchanged, because the receiver ignores the whole report if either
    // is null; substituting "" here would register an opponent without a name.
    MultiplayerServicePlatform::getInstance()->onOpponentJoined(name, avatar);
}
// One of two ways to start a game: a battle message of type 0 reaches the same callback through
// onGameMessageReceived().
void Java_cn_vantoral_toolkit_MultiplayerGameService_onGameStarted(int number) {
    MultiplayerServicePlatform::getInstance()->onGameStarted(number);
}
void Java_cn_vantoral_toolkit_MultiplayerGameService_onOpponentLeft(void) {
    MultiplayerServicePlatform::getInstance()->onOpponentLeft();
}
void Java_cn_vantoral_toolkit_MultiplayerGameService_onMyLeft(void) {
    MultiplayerServicePlatform::getInstance()->onMyLeft();
}
void Java_cn_vantoral_toolkit_MultiplayerGameService_onGameMessageReceived(const char* json) {
    // Null needs no test here: parsing gives no message for it, and the receiver logs and drops
    // the report.
    MultiplayerServicePlatform::getInstance()->onGameMessageReceived(json);
}
void Java_cn_vantoral_toolkit_MultiplayerGameService_onBattleLeaderboardSynced(const char* data, int a, int b) {
    // The receiver takes a std::string, which must not be built from null. With "" in its place
    // the callback still gets a and b.
    MultiplayerServicePlatform::getInstance()->onBattleLeaderboardSynced(data ? data : "", a, b);
}

}  // extern "C"
