// The revival offer after a miss that halts a run: a five-second count-down view, then a last-chance
// view with the run's progress. A rewarded video watched to the end in either view runs the confirm
// callback; declining in the last-chance view runs the dismiss callback. Either way the dialog removes
// itself, and each callback runs at most once.
//
// Lifetime: an engine node (create() answers it autoreleased); the caller adds it to the running scene,
// sets the run progress, then calls initView(). Leaving the stage cancels its schedules. Main thread only.
#pragma once

#include <functional>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

class GameReliveDialog : public engine::Node {
public:
    using Callback = std::function<void(engine::Ref* dialog)>;

    static GameReliveDialog* create();

    /// The dimming panel's opacity and the last chance's warning colour, drawn opaque on it: a pale lavender
    /// that stays readable (4.5:1) whatever the run shows through the panel.
    static constexpr uint8_t kPanelOpacity = 178;
    static constexpr engine::Color3B kWarningColor{225, 205, 250};

    void setConfirmCallback(Callback callback) { m_confirmCallback = std::move(callback); }
    void setDismissCallback(Callback callback) { m_dismissCallback = std::move(callback); }
    /// Percentage of the song the run had reached; set before initView().
    void setRunProgress(int percent) { m_runProgress = percent; }
    int getRunProgress() const { return m_runProgress; }

    bool isLastChanceShown() const { return m_lastChanceShown; }
    bool isDismissed() const { return m_dismissed; }
    float getSecondsLeft() const { return m_secondsLeft; }
    bool isCountingDown() const;
    bool isWaitingForVideo() const;

    /// Builds the first view and starts the count-down.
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
    engine::Node* addPanel(const char* name);
    /// The popping-in group at the middle of the panel, holding `centre` centred in it.
    engine::Node* addCounterGroup(engine::Node* panel, const char* centre);
    /// A title above `centre` with the ribbon "over/js3_bg_2.png" under it.
    void addTitle(engine::Node* group, engine::Node* centre, const char* key, const engine::Color3B& color,
                  float xOffset);
    engine::Node* addVideoButton(engine::Node* panel, const char* picture, const engine::Color3B& labelColor);
    engine::Node* addNoButton(engine::Node* panel, bool shownAtOnce);

    int m_runProgress = 0;
    bool m_lastChanceShown = false;
    bool m_dismissed = false;
    float m_secondsLeft = 5.0f;
    int m_nextTick = 5;
    int m_nextDigit = 5;
    engine::Sprite* m_timeSp = nullptr;                  // child of the first view
    engine::ProgressTimer* m_counterProgress = nullptr;  // child of the first view
    Callback m_confirmCallback;
    Callback m_dismissCallback;
};
