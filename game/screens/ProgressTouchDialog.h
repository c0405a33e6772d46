// A waiting cover: a dark full-window mask with a turning spinner that swallows every touch, and calls
// back and removes itself when its timeout runs out. Its owner removes it earlier when the wait is over.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}

class ProgressTouchDialog : public engine::Layer {
public:
    using TimeoutCallback = std::function<void(engine::Ref* dialog)>;

    static ProgressTouchDialog* create();
    /// Makes this dialog the rewarded-video flow's waiting cover (called once at start-up).
    static void installAsAdWaitCover();
    ~ProgressTouchDialog() override = default;
    bool init() override;

    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    int getTimeoutSeconds() const { return m_timeoutSeconds; }
    void setTimeoutCallback(TimeoutCallback callback) { m_timeoutCallback = std::move(callback); }
    /// The spinner tick, every 0.1 s while on the stage (at most 1001 ticks, about 100 s).
    void onProgressLoadingAni(float dt);

    void onEnter() override;
    void onExit() override;

protected:
    ProgressTouchDialog() = default;

private:
    engine::Sprite* m_spinner = nullptr;
    float m_remaining = 0;
    int m_timeoutSeconds = 10;
    TimeoutCallback m_timeoutCallback;
};
