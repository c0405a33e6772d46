// HomeLayer: building the run's screen, starting, pausing and resuming it, and its music. The other
// steps of the run live beside this file: spawning, the frame update, control and landing, judgement,
// and the end of the run (HomeLayerSpawning.cpp, HomeLayerUpdate.cpp, HomeLayerControl.cpp,
// HomeLayerJudgement.cpp, HomeLayerEndOfRun.cpp).
#include "gameplay/HomeLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/BlockAttribute.h"
#include "data/GameData.h"
#include "data/MyMusicLibrary.h"
#include "data/SongFiles.h"
#include "data/SongModel.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/GameplayTags.h"
#include "gameplay/HomeLayerShared.h"
#include "gameplay/ResumePrompt.h"
#include "i18n/MultiLangLabelTTF.h"
#include "platform/CPlatformDelegate.h"

using engine::Vec2;
using homelayer::actions;
using homelayer::format;
using homelayer::kSanJiaoKey;
using homelayer::kUpdateKey;
using homelayer::trackEvent;

// -- construction and the stage -------------------------------------------------------------------

HomeLayer::HomeLayer() {
    m_baseY = 0.4f * winH();
    engine::NotificationCenter::getInstance()->addObserver(
        this,
        [this](engine::Ref* object) {
            if (isReplay()) return;
            recordCommand(RunRecord::InputKind::Pause);
            onBackFromBackground(object);
        },
        "StopGame");
}

HomeLayer::~HomeLayer() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    unscheduleAllCallbacks();
    releaseClock();
    if (m_replay) engine::Director::getInstance()->clearFrameTimeFilter(&m_replayFrame);
}

HomeLayer* HomeLayer::create() {
    auto* layer = new HomeLayer();
    return engine::autoreleased(layer, layer->init());
}

// A scene pushed over the run (an ad placeholder) makes the layer leave the stage and enter it again:
// the view is built once, leaving pauses the run and its music, and coming back leaves it paused until
// the next touch, as coming back from the background does.
void HomeLayer::onEnter() {
    // The run's own opaque background hides the song list's under it for the whole song; letting its
    // pictures go before the run decodes its own keeps the two from adding up.
    if (!m_isOverHandled) GameData::getInstance()->setBgCovered(getParent(), true);
    if (!m_viewBuilt) {
        m_viewBuilt = true;
        initView();
    }
    engine::Layer::onEnter();
    showResumePrompt();
}

void HomeLayer::onExit() {
    GameData::getInstance()->setBgCovered(getParent(), false);
    if (isReplay()) {
        engine::AudioEngine::getInstance()->pauseBackgroundMusic();
        releaseReplayClock();
    } else {
        recordCommand(RunRecord::InputKind::Pause);
        onStopGame(nullptr);
    }
    releaseClock();
    engine::Layer::onExit();
}

float HomeLayer::winW() const {
    return engine::Director::getInstance()->getVisibleSize().width;
}
float HomeLayer::winH() const {
    return engine::Director::getInstance()->getVisibleSize().height;
}

engine::Node* HomeLayer::blockHolder() {
    engine::Node* holder = getChildByName("mMoveBgNode");
    return holder ? holder : this;
}

// -- set-up: screen, equaliser, decorations, guide, lives --------------------------------------------

void HomeLayer::initView() {
    startRecordOrReplay();
    int theme = irand(1, 3);
    m_themeId = theme == 3 ? 7 : theme;
    loadThemeSheet();
    addBackButton();
    engine::AudioEngine::getInstance()->setEffectsVolume(0.3f);
    addInputListeners();
    readCurrentSong();
    addBackdrop();

    engine::Node* holder = engine::Node::create();
    holder->setName("mMoveBgNode");
    addChild(holder, 10);
    m_glowRestPos = Vec2(0, 0);

    addCrosshair();
    addGuide();

    addBlockArmature("game/wf_7_miss.ExportJson", "wf_7_miss", "miss");
    addBlockArmature("game/wf_7_good.ExportJson", "wf_7_good", "great");
    addBlockArmature("game/wf_7_perfect.ExportJson", "wf_7_perfect", "perfect");

    onInitNumber();
    addScoredLable();

    addSanJiao(0);
    schedule([this](float elapsed) { addSanJiao(elapsed); }, 1.0f, kSanJiaoKey);

    addRedLayer();
    if (m_isLongMode) addLife();
    if (isReplay()) addReplayBadge();
}

// A replay looks like a run: a dark pill at the foot of the screen says whose run it is.
void HomeLayer::addReplayBadge() {
    MultiLangLabelTTF* text = MultiLangLabelTTF::create("replay_best_run", 30, engine::Color3B(255, 155, 234));
    text->setAnchorPoint(Vec2(0.5f, 0.5f));
    text->setFitWidth(winW() - 120);
    engine::Scale9Sprite* pill = engine::Scale9Sprite::create("qx_bg_3.png", engine::Rect(240, 60, 1, 1));
    pill->setName("mReplayBadge");
    pill->setPreferredSize(engine::Size(std::max(300.0f, text->getContentSize().width + 80), 72));
    pill->setAnchorPoint(Vec2(0.5f, 0.5f));
    pill->setPosition(winW() / 2, 90);
    text->setPosition(pill->getContentSize().width / 2, pill->getContentSize().height / 2);
    pill->addChild(text);
    addChild(pill, 100);
    text->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(1.2f, 170), engine::FadeTo::create(1.2f, 255))));
}

void HomeLayer::loadThemeSheet() {
    // The theme's pictures share one sheet, so the pillars, bars, shapes and armatures draw in a few
    // batches; each frame carries its picture's (or armature frame's) name, so the sprite factory and the
    // armatures find it in place of the file. The sheets of the other themes hold the same names: one
    // left loaded from an earlier run would keep serving them from its own texture. Its page goes too,
    // unless something still shows it: the scene swap that purges unheld pictures came before this.
    const std::string sheet = format("game/wfcj%d_run.plist", m_themeId);
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto* textures = engine::TextureCache::getInstance();
    for (int other : {1, 2, 7}) {
        if (other == m_themeId || !frames->isSpriteFramesWithFileLoaded(format("game/wfcj%d_run.plist", other)))
            continue;
        frames->removeSpriteFramesFromFile(format("game/wfcj%d_run.plist", other));
        engine::Texture2D* page = textures->getTextureForKey(format("game/wfcj%d_run.png", other));
        if (page && page->getReferenceCount() == 1) textures->removeTexture(page);
    }
    if (!frames->isSpriteFramesWithFileLoaded(sheet) && engine::FileUtils::getInstance()->isFileExist(sheet))
        frames->addSpriteFramesWithFile(sheet);
}

void HomeLayer::addBackButton() {
    if (MySprite* back = xom_CreateMySprite(
            "game/wfcj1_bt_1.png", [this](engine::Ref*) { onZtCallback(nullptr); }, 2)) {
        back->setAnchorPoint(Vec2(0, 1));
        float y = winH() - 25;
        if (CPlatformDelegate::getInstance()->isDeviceIPhoneX()) y -= 70;
        back->setPosition(25, y);
        back->setName("mBackBtn");
        // A new player's first run has it too: a first run can be paused like any other.
        addChild(back, 100);
    }
}

void HomeLayer::addInputListeners() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // A replay hears its record, not the player; a live run records what it hears.
    using Kind = RunRecord::InputKind;
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        if (isReplay()) return false;
        recordTouch(Kind::Began, t);
        return onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        recordTouch(Kind::Moved, t);
        onTouchMoved(t, e);
    };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        recordTouch(Kind::Ended, t);
        onTouchEnded(t, e);
    };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        recordTouch(Kind::Cancelled, t);
        onTouchCancelled(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        onDesktopKey(static_cast<int>(code));
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void HomeLayer::readCurrentSong() {
    GameData* data = GameData::getInstance();
    m_songBpm = 125;
    m_songId = 20000;
    m_songType = 1;
    int current = data->getCurSong();
    m_blockAttributes = data->getBlockAttributeMap(std::to_string(current));
    if (SongModel* song = data->getSongByID(current)) {
        m_songId = song->getSongId();
        trackEvent("SONG_PLAY_START");
        trackEvent(format("SONG_PLAY_START_%d", m_songId));
        m_songBpm = static_cast<float>(song->getSongBpm());
        m_songType = song->getSongType();
        m_isLongMode = m_songType == 5;
    }
    if (m_songBpm <= 0) {
        // Every beat length divides by the tempo; a broken catalogue row must not make them infinite.
        engine::log("gameplay/HomeLayer: song %d has tempo %g; playing it at 125", m_songId, m_songBpm);
        m_songBpm = 125;
    }
}

void HomeLayer::addBackdrop() {
    const float W = winW(), H = winH();
    engine::Sprite* bg = xom_CreateSprite(format("game/wfcj%d_bg_1.jpg", m_themeId));
    bg->setPosition(W / 2, H / 2);
    bg->setName("mBg");
    addChild(bg, 0);
    engine::ParticleSystem* dots = engine::ParticleSystem::create(format("game/DH_dian%d.plist", m_themeId));
    dots->setPosition(W / 2, 0);
    addChild(dots);

    addLine();

    engine::ParticleSystem* scene = engine::ParticleSystem::create("game/wftx7_changjing_1.plist");
    scene->setPosition(W / 2, H / 2);
    addChild(scene);
}

void HomeLayer::onInitNumber() {
    m_passedCount = 0;
    m_blockCount = static_cast<int>(m_blockAttributes.size());
    m_starCount = 0;
    m_diamondCount = 0;
    m_lives = 0;
    m_streakCount = 0;
    m_lastJudgement = 0;
    m_showBallBase = true;
    m_lastSpawnTime = 0;
    m_lastEventTime = 0;
    m_isStopped = false;
    m_lastBlockX = 0;
    m_jumpIndex = 0;
    m_jumpTime = 0;
    m_isNotStarted = true;
    m_isPaused = true;
    setSongTime(0);
    m_spawnIndex = 0;
    m_progressFull = 100;
    m_starMarkCount = 0;
    m_diamondMarkCount = 0;
    m_isFinished = false;
    m_isOverHandled = false;
}

void HomeLayer::addLine() {
    const float W = winW();
    const int pictures[2] = {10, 11};
    for (int row = 0; row < 2; ++row) {
        float x = 0;
        for (int count = 0; count < 30; ++count) {
            x += static_cast<float>(irand(100, 150));
            engine::Sprite* bar = xom_CreateSprite(format("game/wfcj%d_pic_%d.png", m_themeId, pictures[row]));
            bar->setAnchorPoint(Vec2(0.5f, 0.25f));
            bar->setPosition(x, 0);
            bar->setName("line");
            bar->setScaleY(0);
            addChild(bar);
            addLineAction(bar, row == 1);
            if (x > W) break;
        }
    }
}

void HomeLayer::addLineAction(engine::Node* bar, bool flag) {
    float d = urand(0.1f, 0.25f);
    float target = flag ? urand(0.5f, 1.0f) : urand(1.0f, 2.0f);
    bar->runAction(engine::Sequence::create(engine::ScaleTo::create(d, 1.0f, target),
                                            engine::CallFunc::create([this, bar, flag] { addLineAction(bar, flag); })));
}

void HomeLayer::addSanJiao(float) {
    const float W = winW(), H = winH();
    for (int i = 0; i < 3; ++i) {
        int k = irand(100, 102);
        engine::Sprite* shape = xom_CreateSprite(format("game/wfcj%d_pic_%d.png", m_themeId, k));
        shape->setPosition(W / 2, 300);
        shape->setScale(0);
        shape->setAnchorPoint(Vec2(0.5f, 0.2f));
        addChild(shape, 1);
        shape->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i)),
            engine::Spawn::create(engine::ScaleTo::create(2.0f, 2.0f), engine::FadeOut::create(2.0f)),
            engine::RemoveSelf::create()));
    }
    int n = irand(1, 3);
    for (int i = 0; i < n; ++i) {
        int k = irand(8, 9);
        engine::Sprite* sparkle = xom_CreateSprite(format("game/wfcj%d_pic_%d.png", m_themeId, k));
        sparkle->setPosition(urand(0.25f * W, 0.75f * W), H / 2);
        sparkle->setOpacity(0);
        addChild(sparkle);
        sparkle->runAction(engine::Sequence::create(engine::DelayTime::create(urand(0.2f, 1.0f)),
                                                    engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f),
                                                    engine::RemoveSelf::create()));
    }
}

void HomeLayer::addGuide() {
    const float W = winW(), H = winH();
    engine::Scale9Sprite* guide = engine::Scale9Sprite::create("guide/yd_bg_1.png", engine::Rect(1, 1, 1, 1));
    guide->setPreferredSize(engine::Size(W, H));
    guide->setAnchorPoint(Vec2(0.5f, 0.5f));
    guide->setPosition(W / 2, H / 2);
    guide->setName("mGuideBg");
    guide->setOpacity(0);
    addChild(guide, 9999);

    engine::Sprite* bar = xom_CreateSprite("guide/guide.png");
    bar->setPosition(W / 2, H / 4 - 60);
    bar->setName("mGuideTiao");
    guide->addChild(bar, 11);

    engine::Sprite* hand = xom_CreateSprite("guide/xinshou_shou.png");
    hand->setPosition(W / 2 + 23, H / 4 - 118);
    hand->setName("mGuideShou");
    guide->addChild(hand, 11);
    const float steps[] = {20, 30, 60, -60, -30, -40, -30, -60, 60, 30, 20};
    std::vector<engine::FiniteTimeAction*> slide;
    for (float dx : steps) slide.push_back(engine::MoveBy::create(dx == -40 ? 0.3f : 0.15f, Vec2(dx, 0)));
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(slide)));

    MultiLangLabelTTF* label = MultiLangLabelTTF::create("Start the Game", 35, engine::Color3B::WHITE);
    label->setPosition(W / 2, H / 4 + 60);
    label->setName("mGuideLabel");
    guide->addChild(label, 11);
    label->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::RotateBy::create(0.1f, 10), engine::RotateBy::create(0.1f, -10), engine::RotateBy::create(0.1f, -10),
        engine::RotateBy::create(0.1f, 10), engine::RotateBy::create(0.1f, 10), engine::RotateBy::create(0.1f, -10),
        engine::DelayTime::create(1.0f))));
}

void HomeLayer::addLife() {
    const float W = winW(), H = winH();
    m_lives = gameplay_tag::kHeartCount;
    for (int i = 0; i < gameplay_tag::kHeartCount; ++i) {
        engine::Sprite* heart = xom_CreateSprite("rondix/yxy_ic_1_2.png");
        float w = heart->getContentSize().width, h = heart->getContentSize().height;
        float y = H - h - 70;
        if (CPlatformDelegate::getInstance()->isDeviceIPhoneX()) y -= 70;
        heart->setPosition(W - 60 - (2.5f - static_cast<float>(i)) * w, y);
        heart->setTag(gameplay_tag::kFirstHeart + i);
        heart->setName(format("Life%d", i));
        heart->setScale(0.85f);
        addChild(heart, 30);
    }
}

// -- start, pause and music -----------------------------------------------------------------------

void HomeLayer::onStartGame(engine::Ref*) {
    if (m_isStopped) return;
    if (m_isNotStarted) {
        m_isNotStarted = false;
        m_isPaused = false;
        for (BlockSprite* block : m_blocks) block->removeFromParent();
        m_blocks.clear();
        addNextBlock();
        updateBlocks(0);
        if (m_isStopped) return;
        addCrosshairJump();
        schedule([this](float dt) { updateBlocks(dt); }, kUpdateKey);
        showSong();
        holdClockToMusic();
    } else if (m_isPaused) {
        m_isPaused = false;
        schedule([this](float dt) { updateBlocks(dt); }, kUpdateKey);
        auto* audio = engine::AudioEngine::getInstance();
        audio->setBackgroundMusicVolume(songVolume());
        audio->resumeBackgroundMusic();
        audio->setMusicPosition(m_songTime * 0.9984f);
        for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) pauseOrResumeBlock(*it, false);
        if (engine::Node* ball = getChildByName("mCrosshair")) ball->resume();
        holdClockToMusic();
        removeChildByName("mResumePrompt");
    }
    if (!m_isStopped && m_showBallBase) {
        m_showBallBase = false;
        if (engine::Node* base = getChildByName("mCrosshairDi")) {
            base->runAction(
                engine::Sequence::create(engine::MoveBy::create(1.0f, Vec2(0, -winH())), engine::Hide::create()));
        }
    }
}

// A run that was playing when the app went away comes back paused with its panel up, as if the player
// had pressed pause: a frozen run with nothing on it reads as a hang. One that was still already says
// "Touch to continue" (or has its panel up).
void HomeLayer::onBackFromBackground(engine::Ref* object) {
    const bool wasPlaying = !m_isStopped && !m_isPaused && !m_isFinished;
    onStopGame(object);
    if (wasPlaying) {
        showPausePanel();
    } else {
        showResumePrompt();
    }
}

void HomeLayer::onStopGame(engine::Ref*) {
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    if (m_isStopped || m_isPaused) return;
    m_isPaused = true;
    unschedule(kUpdateKey);
    releaseClock();
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) pauseOrResumeBlock(*it, true);
    // The node itself pauses, not only its actions of the moment: a halting miss sets up the next jump after
    // this, and that jump must wait too, even when the last one had just ended.
    if (engine::Node* ball = getChildByName("mCrosshair")) ball->pause();
}

// A started run that stands still waiting for a touch says so, unless a panel over it (the pause panel, the
// revival offer) has the player's attention. A replay's touches are the record's: it asks nothing.
void HomeLayer::showResumePrompt() {
    if (isReplay() || m_isNotStarted || m_isStopped || m_isFinished || !m_isPaused) return;
    if (getChildByName("mResumePrompt")) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene && scene->getChildByName("mBgLayer")) return;
    engine::Node* ball = getChildByName("mCrosshair");
    ResumePrompt* prompt = ResumePrompt::create(ball ? ball->getPosition() : m_ballRestPos, winW());
    prompt->setName("mResumePrompt");
    addChild(prompt, homelayer::kMomentZ);
}

// The layers that move during a flight or a hold; the flashes and the glow are left running.
void HomeLayer::pauseOrResumeBlock(BlockSprite* block, bool pause) {
    engine::Node* sp1 = block->getChildByName("sp1");
    engine::Node* ding = sp1 ? sp1->getChildByName("ding") : nullptr;
    engine::Node* armature = ding ? ding->getChildByName("mDingArmature") : nullptr;
    engine::Node* nodes[] = {
        sp1,  ding, armature, block->getChildByName("sp"), block->getChildByName("sp2"), block->getChildByName("mShu"),
        block};
    for (engine::Node* node : nodes) {
        if (!node) continue;
        if (pause) {
            actions()->pauseTarget(node);
        } else {
            actions()->resumeTarget(node);
        }
    }
}

void HomeLayer::holdClockToMusic() {
    // A replay's time steps are the record's: they were steered when it was played.
    if (isReplay() || !engine::AudioEngine::getInstance()->isMusicPositionLive()) return;
    engine::Director::getInstance()->setFrameTimeFilter(this, [this](float dt) { return steerFrame(dt); });
    m_clock.startWithMusic();
    // How much later than played the music reaches the player's ears: the run (its visuals and its
    // judgement) follows the music as heard.
    m_audioOffset = static_cast<float>(GameData::getInstance()->getAudioOffsetMs()) / 1000.0f;
    if (m_worstAvDrift < 0) m_worstAvDrift = 0;
}

void HomeLayer::releaseClock() {
    engine::Director::getInstance()->clearFrameTimeFilter(this);
}

// The run advances by frame time, as ever, corrected toward the music's position as heard (RunClock says
// how), so a slow or stalled frame loop plays the same song as the music.
float HomeLayer::steerFrame(float dt) {
    auto* audio = engine::AudioEngine::getInstance();
    if (m_isStopped || m_isPaused || !audio->isMusicPositionLive()) {
        // The song is over (or the run halted): the clock goes on by frame time alone.
        releaseClock();
        return dt;
    }
    const double music = static_cast<double>(audio->getMusicPosition() - m_audioOffset);
    const float step = m_clock.steer(dt, music);
    const double drift = std::abs(music - (m_clock.seconds() + static_cast<double>(step)));
    m_worstAvDrift = std::max(m_worstAvDrift, static_cast<float>(drift));
    return step;
}

void HomeLayer::setSongTime(double seconds) {
    m_clock.set(seconds);
    m_songTime = static_cast<float>(seconds);
}

// The song's own level under the player's music volume: an imported song is brought to the game's level.
float HomeLayer::songVolume() {
    const int id = GameData::getInstance()->getCurSong();
    return MyMusicLibrary::isMyMusicId(id) ? MyMusicLibrary::getInstance()->volumeFactor(id) : 1.0f;
}

void HomeLayer::showSong() {
    int id = GameData::getInstance()->getCurSong();
    std::string name = SongFiles::fileName(id);
    auto* audio = engine::AudioEngine::getInstance();
    if (MyMusicLibrary::isMyMusicId(id)) {
        audio->playBackgroundMusic(MyMusicLibrary::getInstance()->audioPath(id), false);
    } else if (GameData::getInstance()->isDownLoaDingSongString(name) == 1) {
        audio->playBackgroundMusic(SongFiles::downloadedPath(name), false);
    } else {
        audio->playBackgroundMusic(SongFiles::builtInPath(id), false);
    }
    audio->setBackgroundMusicVolume(songVolume());
}
