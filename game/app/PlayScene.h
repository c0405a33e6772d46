// A scene that plays one run of one song and nothing else: the song list's background behind the
// gameplay layer "mHomeLayer". Used for content checks and demos (the host's --play) and, until the home
// scene exists, as the first run after the splash. When the run is over it reports the result.
#pragma once

#include <functional>

#include "app/CSceneEx.h"

class HomeLayer;

class PlayScene : public CSceneEx {
public:
    /// The run's result block, in the order the result screen takes it, and the song played.
    struct Result {
        int passed = 0;
        int blocks = 0;
        int stars = 0;
        int diamonds = 0;
        int songId = 0;
        /// The worst distance between the run clock and the music in milliseconds, when the music's
        /// position was live (real-time runs with sound); negative otherwise.
        float avDriftMs = -1;
    };
    using ResultCallback = std::function<void(const Result&)>;

    /// Makes `songId` the current song; the layer is built when the scene enters the stage.
    static PlayScene* create(int songId);

    /// Called once when the run is over; without one, the result is logged and the main loop ends.
    void setResultCallback(ResultCallback callback) { m_resultCallback = std::move(callback); }
    HomeLayer* getHomeLayer() const { return m_homeLayer; }

    void onEnter() override;

private:
    explicit PlayScene(int songId) : m_songId(songId) {}
    void onRunOver();

    int m_songId;
    HomeLayer* m_homeLayer = nullptr;  // child
    bool m_reported = false;
    ResultCallback m_resultCallback;
};
