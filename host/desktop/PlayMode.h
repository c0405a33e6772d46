// The host side of --play SONG_ID [--autoplay]: after the splash, a scene with only that song's run (after
// its download, when the song needs one); when the run is over, or the download failed, one JSON line goes
// to standard output and the loop ends.
// With autoplay (the host's, which it drives and lets go of at the end), every landing is steered onto the
// block. The replay mode (--replay SONG_ID) plays the song's stored best run instead and prints the line
// that run printed. Main thread only.
#pragma once

#include <string>

#include "app/PlayScene.h"

class Autoplay;
namespace engine {
class Scene;
}

class PlayMode {
public:
    /// `autoplay` (may be null) must outlive the mode; whether it plays is its own switch. `repeat` runs are
    /// played back to back (a fresh play scene each), each printing its line; the loop ends after the last.
    PlayMode(int songId, Autoplay* autoplay, int repeat = 1, bool replay = false);
    ~PlayMode();

    /// Makes the splash hand over to the play scene; call before the application launches.
    void install();
    /// Call after every frame (the host's after-frame hook): drives autoplay until the run is over.
    void afterFrame();

    /// 0 once the run ended normally; 1 while it has not (a window closed early, a failed download) or when
    /// the song has nothing to play (its beatmap is missing, unreadable or empty: an error line instead of a
    /// result); 2 for a song id that is not in the catalogue (the loop ends after the splash, with a message
    /// and no result line).
    int exitCode() const { return m_exitCode; }
    /// The result line, empty until the run is over.
    const std::string& resultLine() const { return m_resultLine; }

    /// {"passed":P,"blocks":B,"stars":S,"diamonds":D,"perfect":N,"good":N,"miss":N,"streak":N,"song":ID},
    /// with ,"av_drift_ms":X before the song when it is not negative (real-time runs with sound).
    static std::string formatResult(const PlayScene::Result& result);
    /// {"error":"MESSAGE","song":ID}
    static std::string formatError(const std::string& message, int songId);
    /// Empty when the catalogue song `songId` has events to play; else "cvsong/ID has no playable beatmap"
    /// (its beatmap is missing, unreadable or empty). Makes it the current song, whose tempo times it.
    static std::string beatmapProblem(int songId);
    /// {"song":ID,"error":[CODE,INTERNAL]} for a failed download, {"song":ID,"error":"closed"} for a closed one.
    static std::string formatDownloadFailure(int songId, bool closed, int code, int internalCode);

private:
    engine::Scene* makeRun(const std::shared_ptr<const RunRecord>& replay);

    int m_songId;
    Autoplay* m_autoplay;
    bool m_replay = false;
    int m_repeat = 1;
    int m_runsDone = 0;
    int m_exitCode = 1;
    std::string m_resultLine;
};
