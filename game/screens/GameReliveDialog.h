// The revival offer after a miss that halts a run: a five-second count-down view, then a last-chance
// view with the run's progress. A rewarded video watched to the end in either view calls the confirm
// callback; declining in the last-chance view calls the dismiss callback. Either way the dialog removes
// itself; each callback runs at most once. Main thread only.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

class GameReliveDialog : public engine::Node {
public:
    using Callback = std::function<void(engine::Ref*)>;

    static GameReliveDialog* create();

    void setConfirmCallback(Callback callback) { m_confirmCallback = std::move(callback); }
    void setDismissCallback(Callback callback) { m_dismissCallback = std::move(callback); }
    /// Percentage of the song the run had reached; set before initView().
    void setRunProgress(int percent) { m_runProgress = percent; }
    int getRunProgress() const { return m_runProgress; }
    bool isLastChanceShown() const { return m_lastChanceShown; }
    float getSecondsLeft() const { return m_secondsLeft; }

    void initView();
    void initDoubleReliveView();

    void onCountingDown(float dt);
    void onVideoBtnCallback(engine::Ref* sender);
    void noBtnCallback(engine::Ref* sender);
    void onCancelClick();
    void updateVideoCallback(float elapsed);

    void onExit() override;

private:
    GameReliveDialog() = default;
    void startCountDown();
    void stopCountDown();
    /// The count-down group: its pop-in, and the pieces of one view inside it.
    engine::Node* addCounterGroup(engine::Node* panel);
    engine::Node* addPanel(const char* name);
    void addVideoButton(engine::Node* panel, const char* picture, const engine::Color3B& labelColor);
    engine::Node* addNoButton(engine::Node* panel);

    int m_runProgress = 0;
    bool m_lastChanceShown = false;
    bool m_dismissed = false;
    float m_secondsLeft = 5.0f;
    int m_nextTick = 5;
    int m_nextDigit = 5;
    engine::Sprite* m_timeSp = nullptr;                  // child
    engine::ProgressTimer* m_counterProgress = nullptr;  // child
    Callback m_confirmCallback;
    Callback m_dismissCallback;
};
