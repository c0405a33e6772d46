// Renders effects of the asset tree through the engine, headless, and saves strips of captioned frames
// for review: each frame is a fresh scene run for a number of seconds at 60 frames per second.
// Main thread only; one Gallery per process (it owns the view and the Director's renderer).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {
class GLRenderer;
class GLViewImpl;
class Image;
class Scene;
}  // namespace engine

struct Moment {
    std::string caption;
    float seconds = 0;
    /// Fills the fresh scene (design space 720 x 1280, y up).
    std::function<void(engine::Scene*)> build;
};

/// The same scene at each of `seconds`, captioned with the time.
std::vector<Moment> atMoments(const std::function<void(engine::Scene*)>& build, const std::vector<float>& seconds);

class Gallery {
public:
    /// Opens the headless view; isReady() is false when GL cannot start.
    explicit Gallery(std::string outDir);
    ~Gallery();

    bool isReady() const { return m_ready; }
    /// Renders every moment, keeps the `crop` (design units) of each, shrunk by `shrink`, and saves them
    /// side by side as outDir/name.png under a caption band. False (logged) when the file cannot be written.
    bool shoot(const std::string& name, const std::string& title, const engine::Rect& crop, int shrink,
               const std::vector<Moment>& moments);

    static constexpr float WIDTH = 720, HEIGHT = 1280;

private:
    engine::Image render(const Moment& moment, const std::string& caption, const engine::Rect& crop, int shrink);

    std::string m_outDir;
    std::unique_ptr<engine::GLViewImpl> m_view;
    std::unique_ptr<engine::GLRenderer> m_renderer;
    bool m_ready = false;
};
