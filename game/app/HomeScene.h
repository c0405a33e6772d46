// The scene the game is played in after the splash. It never changes: it swaps its layers (the song
// list, the gameplay layer of a run, the result layer, the settings layer) under a shared background,
// the top bar with the gold counter, a bottom tab bar and a settings button, and routes between them
// through the callbacks it installs on each layer. Main thread only.
#pragma once

#include "app/CSceneEx.h"

namespace engine {
class Ref;
}

class HomeScene : public CSceneEx {
public:
    /// The song a new player's first run plays, straight from the splash.
    static constexpr int kFirstRunSong = 20004;

    /// The whole screen, built at once (autoreleased); nullptr on failure.
    static HomeScene* create();

    void initView();
    /// The song list (also the result layer's home callback).
    void addSongLayer();
    /// A new run of the current song (the song list's start and the result layer's continue callback).
    void addHomeLayer();
    /// The current song's stored best run, played back (the result layer's watch callback).
    void addReplayLayer();
    /// The result layer of the run that just ended (the gameplay layer's over-game callback).
    void addOverLayer();
    /// The settings layer, once.
    void addSetLayer();
    /// The store tab: the store is not available, a toast says so.
    void onShowShopCallback(engine::Ref* sender);

    void onExit() override;

protected:
    HomeScene() = default;

private:
    void addTab(engine::Node* tab, const char* icon, const char* key, const engine::Color3B& color);
    void setTopBarVisible(bool visible);
};
