// The run of one song: builds the screen, starts, pauses and resumes the run, spawns the blocks, moves
// the ball from beat to beat, judges every landing, and ends the run through the over-game callback.
//
// Created by the home scene (or the play scene) for every run; the scene graph owns it. The members are
// the run's state and stay public: the owner reads the result block (m_passedCount, m_blockCount,
// m_starCount, m_diamondCount, in this order) once the over-game callback has run. Main thread only.
//
// Every run records its inputs (the time step of each frame, the touches and outside commands before it)
// with the seed of its own random numbers, so that a replay layer (setReplay) plays the same run through
// the same code and comes to the same landings, judgements and score.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/RunRecord.h"
#include "data/RunTally.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "gameplay/RunClock.h"

namespace engine {
class Event;
class Node;
class Ref;
class Scale9Sprite;
class Sprite;
class Touch;
}  // namespace engine

class BlockAttribute;
class BlockSprite;

class HomeLayer : public engine::Layer {
public:
    static HomeLayer* create();
    ~HomeLayer() override;

    void onEnter() override;
    void onExit() override;

    // -- set-up (screen, decorations) -----------------------------------------------------------------
    void initView();
    void onInitNumber();
    void addLine();
    void addLineAction(engine::Node* bar, bool flag);
    void addGuide();
    void addSanJiao(float elapsed);
    void addLife();

    // -- start and pause --------------------------------------------------------------------------------
    void onStartGame(engine::Ref* sender);
    void onStopGame(engine::Ref* sender);
    /// "StopGame": pauses the run, with the pause panel when it was playing.
    void onBackFromBackground(engine::Ref* sender);
    /// Starts the current song's music (downloaded file or built-in asset), not looped.
    static void showSong();
    static float songVolume();
    void setOverGameCallback(std::function<void(engine::Ref*)> callback) { m_overGameCallback = std::move(callback); }

    // -- spawning and frame update ------------------------------------------------------------------
    void addNextBlock();
    void addBlockDingArmature(const std::string& file, const std::string& name, engine::Node* parent, float x, float y);
    void updateBlocks(float dt);
    void updateBg(float dx);

    // -- ball, touches, jumps, landing ---------------------------------------------------------------
    void addCrosshair();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void addCrosshairJump();
    bool onJumpForBlock(engine::Sprite* ball, float dt);
    bool isCrosshairJumpBlocks();
    void setTurn(engine::Node* glow);

    // -- judgement and score ------------------------------------------------------------------------
    bool isCollsion(BlockSprite* block, engine::Sprite* ball);
    void onBlockArmature(int judgement);
    void addBlockArmature(const std::string& file, const std::string& armature, const std::string& name);
    void addScoredLable();
    void addRedLayer();

    // -- pause panel, revival, end of run -----------------------------------------------------------
    void onZtCallback(engine::Ref* sender);
    /// The dimmed panel with Continue and the end of the run, over a paused run (once).
    void showPausePanel();
    void onJixuCallback(engine::Ref* sender);
    /// A desktop's keys: Escape pauses (as the pause button does) or, with the pause panel up, closes it;
    /// Space or Enter continue from the panel. Answers whether the key meant something here.
    bool onDesktopKey(int keyCode);
    void onBackCallback(engine::Ref* sender);
    void addGameReliveDialog(float elapsed);
    void onReliveConfirmed(engine::Ref* dialog);
    void onReliveCanceled(engine::Ref* dialog);
    void onGameOver(float elapsed);
    void GameCallBack();
    /// Shows "Touch to continue" with a ring at the ball while a started run stands still waiting for the
    /// touch that resumes it (after the pause panel, a revival, a return from the background); nothing
    /// while a panel is over the run.
    void showResumePrompt();
    /// The short "Song complete" moment once the last pillar of the song has landed.
    void showSongComplete();

    // -- the run's state ------------------------------------------------------------------------------
    int m_passedCount = 0;
    int m_blockCount = 0;
    int m_starCount = 0;
    int m_diamondCount = 0;
    int m_themeId = 1;
    bool m_isLongMode = false;
    int m_lives = 0;
    std::vector<BlockSprite*> m_blocks;              // not owned: the scene graph holds the nodes
    std::vector<BlockAttribute*> m_blockAttributes;  // not owned: GameData keeps the song's list
    float m_songBpm = 125.0f;
    int m_songId = 20000;
    int m_songType = 1;
    int m_streakCount = 0;
    int m_lastJudgement = 0;
    bool m_showBallBase = true;
    float m_lastSpawnTime = 0.0f;
    float m_lastEventTime = 0.0f;
    bool m_isStopped = false;
    float m_lastBlockX = 0.0f;
    engine::Vec2 m_ballRestPos;
    engine::Vec2 m_glowRestPos;
    int m_jumpIndex = 0;
    float m_jumpTime = 0.0f;
    bool m_isNotStarted = true;
    bool m_isPaused = true;
    float m_songTime = 0.0f;  // the run clock's reading, as the rules compare it (set it with setSongTime)
    int m_spawnIndex = 0;
    float m_progressFull = 100.0f;
    int m_starMarkCount = 0;
    int m_diamondMarkCount = 0;
    bool m_isFinished = false;
    float m_baseY = 0.0f;
    bool m_isOverHandled = false;
    std::function<void(engine::Ref*)> m_overGameCallback;

    /// Observes the run for tests and tools (spawns, jumps, judgements); empty by default. Not part of
    /// the game's behaviour: nothing inside the game reads it.
    struct Observer {
        std::function<void(const BlockSprite&, float lead)> onSpawn;
        std::function<void(int jumpIndex, float dt)> onJump;
        std::function<void(int vectorNum, int judgement)> onJudge;
    };
    void setObserver(Observer observer) { m_observer = std::move(observer); }

    /// Moves the run clock (m_songTime follows).
    void setSongTime(double seconds);

    /// The worst |run clock - music position| seen while the run played against music whose position is
    /// live (not on the null audio back end), in seconds; negative when it was never measured.
    float getWorstAvDrift() const { return m_worstAvDrift; }

    // -- skill counts, the run's inputs and replays -------------------------------------------------
    /// Perfect, good and missed landings so far and the longest perfect streak.
    const RunTally& getTally() const { return m_tally; }
    /// The hash of the timeline so far: every spawn, jump and judgement (RunRecord::hashStep).
    uint64_t getTimelineHash() const { return m_timelineHash; }
    /// The result block, the counts and the timeline hash as they stand.
    RunRecord::Summary getSummary() const;
    /// The inputs of this run, with its summary once it is over; null for a replay. Shared: the owner keeps
    /// it after the layer is gone.
    std::shared_ptr<RunRecord> getRecord() const { return m_record; }
    /// Plays `record` back instead of listening to the player; call before the layer enters the stage. A
    /// replay shows no pause panel, revival offer or interstitial: the back button ends it.
    void setReplay(std::shared_ptr<const RunRecord> record);
    bool isReplay() const { return m_replay != nullptr; }
    /// The record a replay plays (null for a live run).
    const std::shared_ptr<const RunRecord>& getReplay() const { return m_replay; }
    /// A replay whose run came out other than its record (result or timeline); known once it is over.
    bool hasReplayDiverged() const { return m_replayDiverged; }
    /// Ends a replay before its end (its back button); the owner gets the over-game callback as ever.
    void skipReplay();
    /// Records the frame's time step; scheduled to run after the actions and before every timer.
    void update(float dt) override;

protected:
    HomeLayer();

private:
    float winW() const;
    float winH() const;
    engine::Node* blockHolder();
    // Steps of initView, in the order it takes them (the random draws keep that order).
    void loadThemeSheet();
    void addBackButton();
    void addInputListeners();
    void readCurrentSong();
    void addBackdrop();
    void addReplayBadge();
    void pauseOrResumeBlock(BlockSprite* block, bool pause);
    // Steps of addNextBlock, in the order it takes them (the random draws keep that order).
    void placeAndFly(BlockSprite* block, float gap, float lead, float hold);
    engine::Scale9Sprite* addPillarLayer(BlockSprite* block, int picture);
    engine::Sprite* addPillarTop(BlockSprite* block, float R, float lead);
    void markPillarTop(engine::Sprite* ding, float lead);
    void addPillarLayers(BlockSprite* block, float R, float lead);
    // Steps of isCollsion.
    void takePerfectMarker(BlockSprite* block);
    bool takeMiss(engine::Sprite* ball);
    void rewardLanding(BlockSprite* block, int judgement);
    void landingBurst(BlockSprite* block, const engine::Vec2& worldCentre);
    void flashSp6(BlockSprite* block);

    // The run's clock is held to the music: while the run plays against live music, every frame's dt goes
    // through steerFrame, which lets the clock (m_clock) choose the step that follows the music.
    void holdClockToMusic();
    void releaseClock();
    float steerFrame(float dt);
    // Landings and the ends of holds fall due at run times; the frame update handles them in the first
    // frame whose clock reaches them, in time order.
    void handleDueLandings();
    void landOnBeat();
    void endHold();

    // The run's own random numbers: seeded per run and recorded, so decorations and spawns come again.
    float urand(float a, float b);
    int irand(int a, int b);
    // Recording (live runs) and playing back (replays); HomeLayerReplay.cpp.
    void startRecordOrReplay();
    void recordTouch(RunRecord::InputKind kind, engine::Touch* touch);
    void recordCommand(RunRecord::InputKind kind);
    void finishRecord();
    float replayFrame(float dt);
    void playInput(const RunRecord::Input& input);
    void closeReplay();
    void releaseReplayClock();
    void noteTimeline(int tag, float a, float b) { RunRecord::hashStep(m_timelineHash, tag, a, b); }

    Observer m_observer;
    bool m_viewBuilt = false;
    bool m_landingDue = false;
    float m_landingBeat = 0;
    bool m_holdDue = false;
    float m_holdEnd = 0;
    RunClock m_clock;
    float m_worstAvDrift = -1.0f;  // seconds; negative until measured
    float m_audioOffset = 0;       // seconds the sound takes to reach the player (the audio offset setting)

    engine::Random m_random;
    uint32_t m_runSeed = 0;
    RunTally m_tally;
    uint64_t m_timelineHash = RunRecord::kHashStart;
    std::shared_ptr<RunRecord> m_record;        // live runs
    std::shared_ptr<const RunRecord> m_replay;  // replays
    size_t m_replayFrame = 0;
    size_t m_replayInput = 0;
    bool m_replayDiverged = false;
    bool m_replayEnded = false;
    bool m_replaySkipped = false;
    bool m_inReplayFrame = false;
    bool m_recordOpen = false;
    engine::RefPtr<engine::Touch> m_replayTouches[RunRecord::kFingers];
    std::map<int, int> m_fingers;  // a live touch's id to its finger number
};
