// The desktop's stand-in for a full-screen ad: a clearly marked placeholder with a countdown and a close
// button, pushed over the game's scene (which pauses under it, as under a phone's ad activity).
// Closing before the countdown ends reports "not completed"; the end of the countdown closes it as completed.
//
// Nodes, for scripts and tests: the scene's child "mDemoAd" holds "mCountdown" and "mClose".
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {
class Label;
}

namespace host {

class DemoAdScene : public engine::Scene {
public:
    enum class Kind { Rewarded, Interstitial };
    /// Called once, when the scene has left the stage and the game's scene runs again, with whether the
    /// countdown ran out.
    using Finished = std::function<void(bool completed)>;

    /// An autoreleased scene; push it with Director::pushScene.
    static DemoAdScene* create(Kind kind, float seconds, Finished finished);

    /// Closes now, as the close button does (countdown not run out: not completed).
    void close();
    float getRemaining() const { return m_remaining; }
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

private:
    DemoAdScene() = default;
    bool initAd(Kind kind, float seconds, Finished finished);
    void finish(bool completed);
    void showRemaining();

    Kind m_kind = Kind::Rewarded;
    float m_remaining = 0;
    Finished m_finished;
    bool m_done = false;
    bool m_completed = false;
    engine::Label* m_countdown = nullptr;  // child, owned by the tree
};

}  // namespace host
