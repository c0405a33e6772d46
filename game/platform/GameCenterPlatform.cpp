/*
 * Passes game-service commands and queries to static methods of one host class and hands the
 * host's reports to stored callbacks. Each query asks the host again when called; nothing here
 * writes its answer to the cached score and rank, which change only through their setters. Reports
 * come in through the on...() methods, which do nothing while no callback is set.
 */
#include "platform/GameCenterPlatform.h"

#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"

using engine::HostBridge;

namespace {
GameCenterPlatform* g_instance = nullptr;
// JNI method signatures: argument types in parentheses, then the result, V for void. They must
// match the host's declaration and the arguments passed.
constexpr const char* kString = "(Ljava/lang/String;)V";
constexpr const char* kStringToString = "(Ljava/lang/String;)Ljava/lang/String;";
}  // namespace

GameCenterPlatform* GameCenterPlatform::getInstance() {
    if (!g_instance) {
        g_instance = new GameCenterPlatform();
        // Registered at each creation, so an instance made after destroyInstance() is registered
        // again.
        engine::GlobalState::add(GameGlobals::GAME_CENTER, "GameCenterPlatform", &GameCenterPlatform::destroyInstance);
    }
    return g_instance;
}

void GameCenterPlatform::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

bool GameCenterPlatform::isGooglePlayServicesAvailable() {
    return HostBridge::callStaticBooleanMethod(m_classPath, "isGooglePlayServicesAvailable", "()Z");
}

bool GameCenterPlatform::isConnected() {
    return HostBridge::callStaticBooleanMethod(m_classPath, "isConnected", "()Z");
}

void GameCenterPlatform::reConnectGameService() {
    HostBridge::callStaticVoidMethod(m_classPath, "reConnectGameService", "()V");
}

void GameCenterPlatform::connectForcely() {
    HostBridge::callStaticVoidMethod(m_classPath, "connectForcely", "()V");
}

void GameCenterPlatform::submitScore(const std::string& leaderboard, int score) {
    // The signature names a String and then an int (I), the order in which the arguments follow.
    HostBridge::callStaticVoidMethod(m_classPath, "submitScore", "(Ljava/lang/String;I)V", leaderboard, score);
}

void GameCenterPlatform::showLeaderboard(const std::string& leaderboard) {
    HostBridge::callStaticVoidMethod(m_classPath, "showLeaderboard", kString, leaderboard);
}

void GameCenterPlatform::unlockAchievement(const std::string& id) {
    HostBridge::callStaticVoidMethod(m_classPath, "unlockAchievement", kString, id);
}

void GameCenterPlatform::incrementAchievement(const std::string& id, int steps) {
    HostBridge::callStaticVoidMethod(m_classPath, "incrementAchievement", kIncrementSignature, id, steps);
}

void GameCenterPlatform::showAchievements() {
    // The host's method name has no final "s", unlike this one.
    HostBridge::callStaticVoidMethod(m_classPath, "showAchievement", "()V");
}

std::string GameCenterPlatform::getTopScore(const std::string& leaderboard) {
    // Leaves m_topScore alone: the overload without arguments still returns the cached number.
    return HostBridge::callStaticStringMethod(m_classPath, "getTopScore", kStringToString, leaderboard);
}

std::string GameCenterPlatform::getRank(const std::string& leaderboard) {
    return HostBridge::callStaticStringMethod(m_classPath, "getLeaderboardRank", kStringToString, leaderboard);
}

void GameCenterPlatform::onFinish() {
    // The callback stays stored, so it runs at every report until it is replaced.
    if (m_finish) m_finish();
}

void GameCenterPlatform::onUnFinished() {
    if (m_unfinished) m_unfinished();
}

void GameCenterPlatform::onGameServiceConnected() {
    if (m_connected) m_connected();
}
