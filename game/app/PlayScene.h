// A scene that plays one run of one song and nothing else: the song list's background behind the
// gameplay layer "mHomeLayer", without the home scene's song list, top bar and result layer. Used for
// content checks and demos (the host's --play). When the run is over it reports the result.
// A song whose file must first be downloaded goes through the download layer "mDownLoadLayer", as a
// player's tap on the song list does; the run starts when the download completes.
// A live run is kept against the song's records (SongRecords: bests, full combo, the best run's inputs);
// a replay plays a recorded run instead and keeps nothing.
#pragma once

#include <functional>
#include <memory>

#include "app/CSceneEx.h"

class DownLoadLayer;
class HomeLayer;
class RunRecord;

class PlayScene : public CSceneEx {
public:
    /// The run's result block, in the order the result screen takes it, and the song played.
    struct Result {
        int passed = 0;
        int blocks = 0;
        int stars = 0;
        int diamonds = 0;
        /// Perfect, good and missed landings and the longest perfect streak.
        int perfect = 0;
        int good = 0;
        int miss = 0;
        int streak = 0;
        int songId = 0;
        /// The worst distance between the run clock and the music in milliseconds, when the music's
        /// position was live (real-time runs with sound); negative otherwise.
        float avDriftMs = -1;
    };
    using ResultCallback = std::function<void(const Result&)>;
    /// A download that ended without the song: its result pair, or `closed` when the player closed the
    /// layer before any result.
    struct DownloadFailure {
        int songId = 0;
        bool closed = false;
        int code = 0;
        int internalCode = 0;
    };
    using DownloadFailedCallback = std::function<void(const DownloadFailure&)>;
    /// How long the error text stays up before a failed download is reported, unless closed earlier.
    static constexpr float kErrorShownSeconds = 3.0f;

    /// Called once, instead of a run, when the song's beatmap is missing, broken or has no events.
    using UnplayableCallback = std::function<void(int songId)>;

    /// The song becomes current (SongStarter) and the layer is built when the scene enters the stage.
    static PlayScene* create(int songId);
    /// Plays `replay` (a recorded run of `songId`) back in place of a player.
    static PlayScene* createReplay(int songId, std::shared_ptr<const RunRecord> replay);

    /// Called once when the run is over; without one, the result is logged and the main loop ends.
    void setResultCallback(ResultCallback callback) { m_resultCallback = std::move(callback); }
    /// Called once when the song could not be downloaded; without one, it is logged and the main loop ends.
    void setDownloadFailedCallback(DownloadFailedCallback callback) { m_downloadFailedCallback = std::move(callback); }
    /// Without one, an unplayable song is logged and the main loop ends.
    void setUnplayableCallback(UnplayableCallback callback) { m_unplayableCallback = std::move(callback); }
    HomeLayer* getHomeLayer() const { return m_homeLayer; }

    void onEnter() override;

private:
    explicit PlayScene(int songId) : m_songId(songId) {}
    void onRunOver();
    void startRun();
    void followDownload(DownLoadLayer* layer);
    void watchDownload(float dt);
    void onDownloadFailed();

    int m_songId;
    std::shared_ptr<const RunRecord> m_replay;
    HomeLayer* m_homeLayer = nullptr;  // child
    bool m_reported = false;
    bool m_started = false;
    bool m_downloadDone = false;  // a failure or a close has been reported
    bool m_unplayable = false;    // reported instead of a run
    DownloadFailure m_failure;
    bool m_haveFailure = false;
    float m_errorShownFor = 0;
    ResultCallback m_resultCallback;
    DownloadFailedCallback m_downloadFailedCallback;
    UnplayableCallback m_unplayableCallback;
};
