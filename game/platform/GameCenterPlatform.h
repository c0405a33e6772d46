// Bridge to the host's game services ("cn/vantoral/toolkit/GameServiceLibrary"): sign-in state,
// leaderboards and achievements, a cached top score and rank, and the host's reports as stored callbacks.
// A missing host method makes a command do nothing and a query answer false or "". Main thread only.
#pragma once

#include <functional>
#include <string>

class GameCenterPlatform {
public:
    static GameCenterPlatform* getInstance();
    static void destroyInstance();

    bool isGooglePlayServicesAvailable();
    bool isConnected();
    void reConnectGameService();
    void connectForcely();
    void submitScore(const std::string& leaderboard, int score);
    void showLeaderboard(const std::string& leaderboard);
    void unlockAchievement(const std::string& id);
    void incrementAchievement(const std::string& id, int steps);
    void showAchievements();
    /// The host's top score and rank of the leaderboard, as text.
    std::string getTopScore(const std::string& leaderboard);
    std::string getRank(const std::string& leaderboard);

    // The cached values (88245 and -1 at creation).
    int getTopScore() const { return m_topScore; }
    void setTopScore(int score) { m_topScore = score; }
    int getTmpRank() const { return m_tmpRank; }
    void setTmpRank(int rank) { m_tmpRank = rank; }

    void setFinishCallback(std::function<void()> callback) { m_finish = std::move(callback); }
    void setUnFinishedCallback(std::function<void()> callback) { m_unfinished = std::move(callback); }
    void setConnectedCallback(std::function<void()> callback) { m_connected = std::move(callback); }
    // The host's reports.
    void onFinish();
    void onUnFinished();
    void onGameServiceConnected();

    static constexpr const char* kClassPath = "cn/vantoral/toolkit/GameServiceLibrary";
    /// The host's signature of incrementAchievement, spelt as the host declares it.
    static constexpr const char* kIncrementSignature = "(Ljava/lang/String;I;)V";

private:
    GameCenterPlatform() = default;
    std::string m_classPath = kClassPath;
    int m_topScore = 88245;
    int m_tmpRank = -1;
    std::function<void()> m_finish, m_unfinished, m_connected;
};
