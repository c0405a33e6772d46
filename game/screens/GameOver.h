// The result screen of a run: the song's stars and score, the gold earned flying to the top bar, a
// rewarded video for 20 more gold, the next song of the catalogue, and the ways on: Continue (a new run
// of the same song) and Home (the song list). It stores the song's best score and best stars.
//
// Lifetime: an engine node (create() answers it autoreleased). The owner sets the run's result and the
// two callbacks, adds it, then calls initView(); a navigation button removes it. It shows the banner ad
// while it is on the stage. Main thread only.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

class GameOver : public engine::Node {
public:
    using Callback = std::function<void(engine::Ref* sender)>;

    static GameOver* create();

    void setContinueCallback(Callback callback) { m_continueCallback = std::move(callback); }
    void setHomeSceneCallback(Callback callback) { m_homeCallback = std::move(callback); }

    // The run's result, in the order the gameplay layer reports it.
    void setScore(int score) { m_score = score; }
    int getScore() const { return m_score; }
    void setBlockCount(int count) { m_blockCount = count; }
    int getBlockCount() const { return m_blockCount; }
    /// 0 to 3; other values are clamped.
    void setStars(int stars) { m_stars = stars; }
    int getStars() const { return m_stars; }
    /// Gold collected on blocks during the run.
    void setBonusGold(int gold) { m_bonusGold = gold; }
    int getBonusGold() const { return m_bonusGold; }

    /// Builds the screen (once) and applies the result: records, the gold payment, the offers.
    void initView();
    /// The gold the run pays (known after initView()).
    int getGoldReward() const { return m_goldReward; }

    void onContinueCallback(engine::Ref* sender);
    void onHomeCallback(engine::Ref* sender);
    void onReceiveCallback(engine::Ref* sender);
    void updateVideoCallback(float elapsed);

    /// Pop-in: from scale 0, after `delay`, over-shoots and settles on `scale`.
    static void onSpAc(engine::Node* node, float delay, float scale);
    /// Fade-in from transparent after `delay`.
    static void onSpAcFade(engine::Node* node, float delay);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    GameOver() = default;
    void applyRecords();
    void addTitle(engine::Node* sNode);
    void addStars(engine::Node* sNode);
    void addScore(engine::Node* sNode, float t);
    void addGoldLine(engine::Node* panel, float t);
    void payGold(engine::Node* panel, float t);
    void addVideoButton(engine::Node* panel, float t);
    /// Fills the place of the paid video button with what it paid ("mVideoCollected").
    void addVideoCollected(engine::Node* panel);
    void addNextSong(engine::Node* panel, float t);
    void addButtons(engine::Node* panel, float t);
    /// Flies `count` gold from `from` (world space) to the top bar and credits it.
    void flyGold(int count, const engine::Vec2& from, float delay);
    void leave(const Callback& callback);

    int m_score = 0;
    int m_blockCount = 0;
    int m_stars = 0;
    int m_bonusGold = 0;
    int m_goldReward = 0;
    bool m_viewBuilt = false;
    bool m_left = false;
    bool m_videoPaid = false;
    Callback m_continueCallback;
    Callback m_homeCallback;
};
