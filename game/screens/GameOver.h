// The result screen of a run: the song's stars and score, the run's landings (perfect, good, missed, the
// longest perfect streak, the accuracy), the gold earned flying to the top bar, a rewarded video for 20
// more gold, the next song of the catalogue, and the ways on: Continue (a new run of the same song), Home
// (the song list) and, once the song has one, Watch best run. It stores the song's records (SongRecords)
// and celebrates a new best score and a run without a miss. After a replay it shows the replayed run and
// stores and pays nothing.
//
// Lifetime: an engine node (create() answers it autoreleased). The owner sets the run's result and the
// two callbacks, adds it, then calls initView(); a navigation button removes it. It shows the banner ad
// while it is on the stage. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/RunTally.h"
#include "data/SongRecords.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "screens/CollectRewardDialog.h"

class RunRecord;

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

    /// The run's landings: perfect, good and missed, and the longest perfect streak.
    void setTally(const RunTally& tally) { m_tally = tally; }
    const RunTally& getTally() const { return m_tally; }
    /// The run's inputs, kept as the song's best run when the run is one (null: nothing to keep).
    void setRunRecord(std::shared_ptr<const RunRecord> record) { m_record = std::move(record); }
    /// The result of a replay: the replayed run is shown, nothing is stored and no gold is paid.
    void setReplayResult(bool replay) { m_replayResult = replay; }
    /// Called by "Watch best run", which shows when the song has a stored best run; the layer then goes.
    void setWatchCallback(Callback callback) { m_watchCallback = std::move(callback); }

    /// Builds the screen (once) and applies the result: records, the gold payment, the offers.
    void initView();
    /// The gold the run pays (known after initView()).
    int getGoldReward() const { return m_goldReward; }
    /// What the run improved (known after initView()).
    const SongRecords::Outcome& getRecordOutcome() const { return m_outcome; }
    /// The line of landings under the score, in the current language.
    std::string skillLine() const;

    /// Ends the entrance at once: titles, stars, score and gold line stand as they end up, the offers and
    /// the buttons are there, and coins still in the air land and are credited. A tap on the screen during
    /// the entrance does this.
    void finishAnimations();

    void onContinueCallback(engine::Ref* sender);
    void onHomeCallback(engine::Ref* sender);
    void onWatchCallback(engine::Ref* sender);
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
    void addSkillLine(engine::Node* sNode, float t);
    void addCelebrations(engine::Node* sNode, float t);
    void addWatchButton(engine::Node* panel, float t);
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
    void finishEntrance(engine::Node* node);

    int m_score = 0;
    int m_blockCount = 0;
    int m_stars = 0;
    int m_bonusGold = 0;
    int m_goldReward = 0;
    bool m_viewBuilt = false;
    bool m_left = false;
    bool m_videoPaid = false;
    RunTally m_tally;
    std::shared_ptr<const RunRecord> m_record;
    bool m_replayResult = false;
    SongRecords::Outcome m_outcome;
    Callback m_continueCallback;
    Callback m_homeCallback;
    Callback m_watchCallback;
    std::vector<engine::RefPtr<CollectRewardDialog>> m_coins;  // this screen's coins until they land
};
