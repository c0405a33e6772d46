// The first scene: loads the interface language tables, shows the earphone hint and a loading bar that
// fills over 100 frames while the sound effects and two songs are preloaded, then hands over to the
// next scene. The back key does nothing here.
#pragma once

#include <functional>

#include "app/CSceneEx.h"

namespace engine {
class Texture2D;
}

class xomUIProgressBar;

class SplashScene : public CSceneEx {
public:
    /// Answers the scene that replaces the splash (autoreleased), or nullptr to stay.
    using SceneFactory = std::function<engine::Scene*()>;

    /// nullptr on failure.
    static SplashScene* create();

    /// What replaces the splash once the bar is full (the host's single-song play, tests); without one it
    /// is the home scene. A factory that answers nullptr leaves the splash full, asking again every frame.
    static void setNextSceneFactory(SceneFactory factory);

    void onEnter() override;
    /// Builds the screen and starts the per-frame step.
    void addDialog();
    void updateProgress(float dt);
    /// Preloads the sound effects and two built-in songs (the argument is not used).
    void loadedCallback(engine::Texture2D* texture);

    void onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    void onkeyBack() override {}

    float getProgress() const { return m_progress; }

private:
    SplashScene() = default;

    float m_progress = 0;
    bool m_isPreloaded = false;
    bool m_loggedNoNext = false;
    bool m_viewBuilt = false;                  // entering the stage again (a popped scene) builds nothing twice
    xomUIProgressBar* m_loadingBar = nullptr;  // child
};
