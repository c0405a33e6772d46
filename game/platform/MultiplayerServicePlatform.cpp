/*
 * Links the game to the host's battle service in both directions. Outgoing calls go to static host
 * methods, with battle messages turned into JSON first. Incoming reports update the opponent's
 * state where needed and then run the stored callback, if there is one. onGameMessageReceived()
 * parses the opponent's JSON and routes it by type, so a game start or an opponent leaving can
 * arrive either as a host report or as a message, and both ways reach the same callback.
 */
#include "platform/MultiplayerServicePlatform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"
#include "platform/MultiplayerMessage.h"

using engine::HostBridge;

namespace {
MultiplayerServicePlatform* g_instance = nullptr;
constexpr const char* kToString = "()Ljava/lang/String;";
constexpr const char* kString = "(Ljava/lang/String;)V";

// A whole decimal int, or false.
bool readInt(const std::string& text, int& out) {
    // Needed because strtol would read an empty text as 0 with end at the terminator, which passes
    // the test below.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not reset it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // "12" gives 12; "12a" stops at the "a" and fails. "3000000000" fits a 64-bit long but is
    // above INT_MAX, so it fails too; with a 32-bit long, errno reports it.
    if (errno != 0 || *end != '\0' || n < INT_MIN || n > INT_MAX) return false;
    out = static_cast<int>(n);
    return true;
}
}  // namespace

MultiplayerServicePlatform* MultiplayerServicePlatform::getInstance() {
    if (!g_instance) {
        g_instance = new MultiplayerServicePlatform();
        engine::GlobalState::add(GameGlobals::MULTIPLAYER, "MultiplayerServicePlatform",
                                 &MultiplayerServicePlatform::destroyInstance);
    }
    return g_instance;
}

void MultiplayerServicePlatform::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

std::string MultiplayerServicePlatform::getPlayerAvatarUrl() {
    return HostBridge::callStaticStringMethod(m_classPath, "getPlayerAvatar", kToString);
}

std::string MultiplayerServicePlatform::getPlayerName() {
    return HostBridge::callStaticStringMethod(m_classPath, "getPlayerName", kToString);
}

bool MultiplayerServicePlatform::isNetworkConnected() {
    return HostBridge::callStaticBooleanMethod(m_classPath, "isNetworkConnected", "()Z");
}

bool MultiplayerServicePlatform::isGooglePlayServicesAvailable() {
    return HostBridge::callStaticBooleanMethod(m_classPath, "isGooglePlayServicesAvailable", "()Z");
}

bool MultiplayerServicePlatform::isBattleAvailable() {
    return HostBridge::callStaticBooleanMethod(m_classPath, "isBattleAvailable", "()Z");
}

void MultiplayerServicePlatform::connectGameService() {
    HostBridge::callStaticVoidMethod(m_classPath, "connectGameService", "()V");
}

void MultiplayerServicePlatform::connectGameServiceForcely() {
    HostBridge::callStaticVoidMethod(m_classPath, "connectGameServiceForcely", "()V");
}

void MultiplayerServicePlatform::startBattle() {
    HostBridge::callStaticVoidMethod(m_classPath, "startBattle", "()V");
}

void MultiplayerServicePlatform::exitRoom() {
    HostBridge::callStaticVoidMethod(m_classPath, "exitRoom", "()V");
}

void MultiplayerServicePlatform::sendMessage(const MultiplayerMessage* message) {
    // A null message is ignored. Otherwise the host receives text such as
    // {"type":1,"value":"abc"}.
    if (message) HostBridge::callStaticVoidMethod(m_classPath, "sendMessage", kString, message->toJson());
}

void MultiplayerServicePlatform::sendMessage(int type, const std::string& value) {
    // create() returns an autoreleased message; the RefPtr holds it until it has been sent.
    engine::RefPtr<MultiplayerMessage> message(MultiplayerMessage::create(type, value));
    sendMessage(message.get());
}

void MultiplayerServicePlatform::syncBattleLeaderboard(const std::string& data) {
    HostBridge::callStaticVoidMethod(m_classPath, "syncBattleLeaderboard", kString, data);
}

void MultiplayerServicePlatform::onGameServiceConnected(bool connected) {
    if (m_connected) m_connected(connected);
}

void MultiplayerServicePlatform::onRoomCreationFinished(bool ok) {
    // Moved out and cleared before the call, so a callback that sets its successor for the next
    // room does not have it wiped afterwards.
    auto callback = std::move(m_roomCreated);
    m_roomCreated = nullptr;
    if (callback) callback(ok);
}

void MultiplayerServicePlatform::onRoomLeaveFinished(bool ok) {
    auto callback = std::move(m_roomLeft);
    m_roomLeft = nullptr;
    if (callback) callback(ok);
}

void MultiplayerServicePlatform::onOpponentJoined(const char* name, const char* avatar) {
    // Checked before anything is stored, so a report with one null text leaves the previous
    // opponent's data and the flag unchanged.
    if (!name || !avatar) return;
    m_opponentName = name;
    m_opponentAvatar = avatar;
    // Name, avatar and flag are all set before the callback, which can already read the new state
    // through the getters.
    m_opponentInRoom = true;
    if (m_joined) m_joined(m_opponentName, m_opponentAvatar);
}

void MultiplayerServicePlatform::onGameStarted(int number) {
    if (m_gameStart) m_gameStart(number);
}

void MultiplayerServicePlatform::onOpponentLeft() {
    // Only the flag is reset; the opponent's name and avatar stay readable until the next one
    // joins or a setter changes them.
    m_opponentInRoom = false;
    if (m_opponentLeft) m_opponentLeft();
}

void MultiplayerServicePlatform::onMyLeft() {
    if (m_myLeft) m_myLeft();
}

void MultiplayerServicePlatform::onGameMessageReceived(const char* json) {
    // Holds the autoreleased message while the callbacks run; it is null when the text could not
    // be parsed.
    engine::RefPtr<MultiplayerMessage> message(MultiplayerMessage::create(json));
    if (!message) {
        engine::log("platform/MultiplayerServicePlatform: a battle message that cannot be read was dropped");
        return;
    }
    switch (message->getType()) {
        case MULTIPLAYER_TYPE_LEAVE:
            onOpponentLeft();
            break;
        case MULTIPLAYER_TYPE_START: {
            // An empty start value is ignored without a log line; readInt() would refuse it as
            // well, but that path logs.
            if (message->getValue().empty()) break;
            int number = 0;
            if (!readInt(message->getValue(), number)) {
                engine::log(
                    "platform/MultiplayerServicePlatform: a start message whose value is no number was dropped");
                break;
            }
            // For example, {"type":0,"value":"3"} calls the start callback with 3.
            if (m_gameStart) m_gameStart(number);
            break;
        }
        default:
            // Takes type 1 and also unknown types such as 7, so the listener must check the type
            // itself. A listener that keeps the message needs its own reference.
            if (m_message) m_message(message.get());
            break;
    }
}

void MultiplayerServicePlatform::onBattleLeaderboardSynced(const std::string& data, int a, int b) {
    if (m_leaderboard) m_leaderboard(data, a, b);
}
