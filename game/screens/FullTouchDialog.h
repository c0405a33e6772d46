// An invisible full-screen layer that swallows every touch while an interstitial is being started or a
// scene change is pending, and calls back after 5 seconds of running time. It never removes itself.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"

class FullTouchDialog : public engine::Layer {
public:
    using TimeoutCallback = std::function<void(engine::Ref* dialog)>;

    static FullTouchDialog* create();
    /// Makes this dialog the interstitial flow's touch blocker (called once at start-up).
    static void installAsAdBlocker();
    ~FullTouchDialog() override = default;
    bool init() override;

    void setTimeoutCallback(TimeoutCallback callback) { m_timeoutCallback = std::move(callback); }
    void onProgressLoading(float dt);

    void onEnter() override;
    void onExit() override;

protected:
    FullTouchDialog() = default;

private:
    float m_remaining = 5.0f;
    TimeoutCallback m_timeoutCallback;
};
