// Bridge to the host's two-player battle service ("cn/vantoral/toolkit/MultiplayerGameService"): the
// player's identity, connection and room commands, battle messages as JSON, the opponent's state, and the
// host's reports turned into stored callbacks. A missing host method makes a command do nothing and a
// query answer false or "". Main thread only.
#pragma once

#include <functional>
#include <string>

class MultiplayerMessage;

class MultiplayerServicePlatform {
public:
    static MultiplayerServicePlatform* getInstance();
    static void destroyInstance();

    std::string getPlayerAvatarUrl();
    std::string getPlayerName();
    bool isNetworkConnected();
    bool isGooglePlayServicesAvailable();
    bool isBattleAvailable();
    void connectGameService();
    void connectGameServiceForcely();
    void startBattle();
    void exitRoom();
    void sendMessage(const MultiplayerMessage* message);
    void sendMessage(int type, const std::string& value);
    void syncBattleLeaderboard(const std::string& data);

    const std::string& getOpponentName() const { return m_opponentName; }
    void setOpponentName(const std::string& name) { m_opponentName = name; }
    const std::string& getOpponentAvatar() const { return m_opponentAvatar; }
    void setOpponentAvatar(const std::string& avatar) { m_opponentAvatar = avatar; }
    bool isOpponentInRoom() const { return m_opponentInRoom; }
    void setOpponentInRoom(bool inRoom) { m_opponentInRoom = inRoom; }
    bool isAvatarDownloaded() const { return m_avatarDownloaded; }
    void setAvatarDownloaded(bool downloaded) { m_avatarDownloaded = downloaded; }

    void setConnectedCallback(std::function<void(bool)> callback) { m_connected = std::move(callback); }
    /// One-shot: forgotten after the next report.
    void setRoomCreatedCallback(std::function<void(bool)> callback) { m_roomCreated = std::move(callback); }
    /// One-shot: forgotten after the next report.
    void setRoomLeftCallback(std::function<void(bool)> callback) { m_roomLeft = std::move(callback); }
    void setOpponentJoinedCallback(std::function<void(const std::string& name, const std::string& avatar)> callback) {
        m_joined = std::move(callback);
    }
    void setGameStartCallback(std::function<void(int)> callback) { m_gameStart = std::move(callback); }
    void setOpponentLeftCallback(std::function<void()> callback) { m_opponentLeft = std::move(callback); }
    void setMyLeftCallback(std::function<void()> callback) { m_myLeft = std::move(callback); }
    /// Messages of types other than start and leave; the message is valid during the call.
    void setMessageCallback(std::function<void(MultiplayerMessage*)> callback) { m_message = std::move(callback); }
    void setLeaderboardCallback(std::function<void(const std::string&, int, int)> callback) {
        m_leaderboard = std::move(callback);
    }

    // The host's reports.
    void onGameServiceConnected(bool connected);
    void onRoomCreationFinished(bool ok);
    void onRoomLeaveFinished(bool ok);
    /// Ignored when either text is null.
    void onOpponentJoined(const char* name, const char* avatar);
    void onGameStarted(int number);
    void onOpponentLeft();
    void onMyLeft();
    /// Start (type 0, a decimal start number in the value), leave (2) or anything else for the message callback.
    void onGameMessageReceived(const char* json);
    void onBattleLeaderboardSynced(const std::string& data, int a, int b);

    static constexpr const char* kClassPath = "cn/vantoral/toolkit/MultiplayerGameService";

private:
    MultiplayerServicePlatform() = default;

    std::string m_classPath = kClassPath;
    std::string m_opponentName;
    std::string m_opponentAvatar;
    bool m_opponentInRoom = false;
    bool m_avatarDownloaded = false;
    std::function<void(bool)> m_connected, m_roomCreated, m_roomLeft;
    std::function<void(const std::string&, const std::string&)> m_joined;
    std::function<void(int)> m_gameStart;
    std::function<void()> m_opponentLeft, m_myLeft;
    std::function<void(MultiplayerMessage*)> m_message;
    std::function<void(const std::string&, int, int)> m_leaderboard;
};
