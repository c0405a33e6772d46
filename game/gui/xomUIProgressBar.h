// A horizontal or vertical bar: a background picture shown in full under a fill picture whose
// percentage (0 to 100) is the bar's value, with animated fills.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {
class ActionInstant;
class FiniteTimeAction;
}  // namespace engine

/// The edge the fill grows from.
enum eProgressDirection { kProgressLeft = 0, kProgressRight = 1, kProgressTop = 2, kProgressBottom = 3 };

class xomUIProgressBar : public engine::Node {
public:
    /// Either picture may be null; without a fill only the background and the tolerant setters work.
    static xomUIProgressBar* create(const char* fillImage, const char* bgImage);
    ~xomUIProgressBar() override = default;

    void setProgressBg(const char* image);
    void setProgress(const char* image);
    void setDirection(eProgressDirection direction);
    eProgressDirection getDirection() const { return m_direction; }
    void setPercentage(float percent);
    /// 0 without a fill.
    float getPercentage() const;
    void setProgressType(engine::ProgressTimer::Type type);
    void setProgressColor(const engine::Color3B& color);
    /// Anchors both timers; the bar node keeps its own anchor.
    void setAnchorPoint(const engine::Vec2& anchor) override;
    /// Stops the bar's actions and those of both timers.
    void stopAllActions();

    /// Tweens the fill from its current value to `target` over `duration`, then runs `done` (may be null).
    void animToVal(float duration, float target, engine::ActionInstant* done);
    void animFromValToVal(float duration, float from, float to, engine::ActionInstant* done);
    void animDelayTimeToVal(float delay, float duration, float target, engine::ActionInstant* done);

    engine::ProgressTimer* getFillTimer() const { return m_progress; }
    engine::ProgressTimer* getBgTimer() const { return m_progressBg; }

protected:
    xomUIProgressBar() = default;

private:
    void runOnFill(engine::FiniteTimeAction* tween, engine::ActionInstant* done, float delay);

    engine::ProgressTimer* m_progressBg = nullptr;
    engine::ProgressTimer* m_progress = nullptr;
    eProgressDirection m_direction = kProgressLeft;
};
