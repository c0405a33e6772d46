// The game's application object: installs the picture decode hook, adapts the screen to the 720 x 1280
// design size and starts the splash scene; stops and restarts the frame loop and the music around the
// background, and posts "StopGame" on coming back so a running run is found paused.
#pragma once

#include <memory>

#include "engine/platform/Application.h"

namespace engine {
class GLView;
class Renderer;
}  // namespace engine

class GameApplication : public engine::Application {
public:
    /// `headless` only matters when launch has to create the view itself (no host made one).
    explicit GameApplication(bool headless = false);
    ~GameApplication() override;

    /// The one process-wide instance (the last one created), or null.
    static GameApplication* getInstance();

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    bool m_headless;
    // Only set when launch created the view; the host's own view is the host's to free.
    std::unique_ptr<engine::GLView> m_ownView;
    std::unique_ptr<engine::Renderer> m_ownRenderer;
};
