// The first scene: loads the interface language tables, shows the earphone hint and a loading bar that
// fills in 100 frames while the sound effects and two songs are preloaded, then hands over to the next
// scene. The back key does nothing here.
#pragma once

#include <functional>

#include "app/CSceneEx.h"

class xomUIProgressBar;

class SplashScene : public CSceneEx {
public:
    using SceneFactory = std::function<engine::Scene*()>;

    static SplashScene* create();

    /// What replaces the splash when the bar is full: the home scene once it exists; the host installs
    /// the play scene of --play. Without one, the first run of a new player is played (song 20004).
    static void setNextSceneFactory(SceneFactory factory);

    void onEnter() override;
    void addDialog();
    void updateProgress(float dt);
    void loadedCallback(void* texture);

    void onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    void onkeyBack() override {}

    float getProgress() const { return m_progress; }

private:
    SplashScene() = default;

    float m_progress = 0;
    bool m_isLoaded = false;
    xomUIProgressBar* m_loadingBar = nullptr;  // child
};
