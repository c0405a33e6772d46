// [SECTION] construction and the stage
// [SECTION] set-up: screen, equaliser, decorations, guide, lives
// [SECTION] start, pause and music
// [SECTION] spawning
// [SECTION] frame update and scrolling
// [SECTION] ball, touches, jumps and landing
// [SECTION] judgement, streak, progress bar and flashes
// [SECTION] pause panel, revival and end of run
#include "gameplay/HomeLayer.h"

#include <algorithm>
#include <cstdio>

#include "data/BlockAttribute.h"
#include "data/GameData.h"
#include "data/MySprite.h"
#include "data/SongModel.h"
#include "engine/actions/Actions.h"
#include "engine/armature/AnimationData.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "gameplay/BlockSprite.h"
#include "gui/xomUIProgressBar.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "platform/CPlatformDelegate.h"
#include "platform/FirebaseAnalyticsService.h"
#include "screens/GameReliveDialog.h"

using engine::Vec2;

namespace {

const char* const kUpdateKey = "updateBlocks";
const char* const kSanJiaoKey = "addSanJiao";
const char* const kReliveKey = "addGameReliveDialog";

std::string format(const char* pattern, int a) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

std::string format(const char* pattern, int a, int b) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

float urand(float a, float b) {
    return static_cast<float>(engine::random_real(a, b));
}

engine::ActionManager* actions() {
    return engine::Director::getInstance()->getActionManager();
}

void trackEvent(const std::string& name) {
    FirebaseAnalyticsService::getInstance()->trackEvent(name);
}

// Frames and files both resolve through the toolkit factory; the node keeps its own tree and transform.
// From the picture's frame in a loaded sheet where there is one, else from its file.
engine::Scale9Sprite* createNineSlice(const std::string& name, const engine::Rect& insets) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return engine::Scale9Sprite::createWithSpriteFrame(frame, insets);
    return engine::Scale9Sprite::create(name, insets);
}

void setPicture(engine::Sprite* sprite, const std::string& name) {
    engine::Sprite* picture = xom_CreateSprite(name);
    if (engine::SpriteFrame* frame = picture->getSpriteFrame()) sprite->setSpriteFrame(frame);
}

void playArmatureAnimation1(engine::Armature* armature) {
    const engine::AnimationData* data = armature->getAnimation()->getAnimationData();
    if (data && data->getMovement("Animation1")) armature->getAnimation()->play("Animation1");
}

// The dimming mask and its panel buttons take every touch while they exist.
void swallowAllTouches(engine::Node* node) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

engine::Sequence* pulse(float scale, float factor, float step) {
    return engine::Sequence::create(engine::ScaleTo::create(step, scale * factor),
                                    engine::ScaleTo::create(step, scale));
}

}  // namespace

// [SECTION] construction and the stage ---------------------------------------------------------------

HomeLayer::HomeLayer() {
    m_baseY = 0.4f * winH();
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref* object) { onStopGame(object); }, "StopGame");
}

HomeLayer::~HomeLayer() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    unscheduleAllCallbacks();
}

HomeLayer* HomeLayer::create() {
    auto* layer = new HomeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void HomeLayer::onEnter() {
    initView();
    engine::Layer::onEnter();
}

void HomeLayer::onExit() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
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

// [SECTION] set-up: screen, equaliser, decorations, guide, lives ---------------------------------------

void HomeLayer::initView() {
    const float W = winW(), H = winH();
    int theme = engine::random_int(1, 3);
    m_themeId = theme == 3 ? 7 : theme;
    // The theme's pictures share one sheet, so the pillars, bars and shapes draw in a few batches; each
    // frame carries its picture's name, so the sprite factory finds it in place of the file.
    const std::string sheet = format("game/wfcj%d_run.plist", m_themeId);
    auto* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(sheet) && engine::FileUtils::getInstance()->isFileExist(sheet))
        frames->addSpriteFramesWithFile(sheet);

    if (MySprite* back = xom_CreateMySprite(
            "game/wfcj1_bt_1.png", [this](engine::Ref*) { onZtCallback(nullptr); }, 2)) {
        back->setAnchorPoint(Vec2(0, 1));
        float y = H - 25;
        if (CPlatformDelegate::getInstance()->isDeviceIPhoneX()) y -= 70;
        back->setPosition(25, y);
        back->setName("mBackBtn");
        addChild(back, 100);
        if (GameData::getInstance()->getFirstGame() == 1) back->setVisible(false);
    }

    engine::AudioEngine::getInstance()->setEffectsVolume(0.3f);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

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
    m_songTime = 0;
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
            x += static_cast<float>(engine::random_int(100, 150));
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
        int k = engine::random_int(100, 102);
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
    int n = engine::random_int(1, 3);
    for (int i = 0; i < n; ++i) {
        int k = engine::random_int(8, 9);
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
    m_lives = 3;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* heart = xom_CreateSprite("rondix/yxy_ic_1_2.png");
        float w = heart->getContentSize().width, h = heart->getContentSize().height;
        float y = H - h - 70;
        if (CPlatformDelegate::getInstance()->isDeviceIPhoneX()) y -= 70;
        heart->setPosition(W - 60 - (2.5f - static_cast<float>(i)) * w, y);
        heart->setTag(300 + i);
        heart->setName(format("Life%d", i));
        heart->setScale(0.85f);
        addChild(heart, 30);
    }
}

// [SECTION] start, pause and music ---------------------------------------------------------------------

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
    } else if (m_isPaused) {
        m_isPaused = false;
        schedule([this](float dt) { updateBlocks(dt); }, kUpdateKey);
        auto* audio = engine::AudioEngine::getInstance();
        audio->setBackgroundMusicVolume(1.0f);
        audio->resumeBackgroundMusic();
        audio->setMusicPosition(m_songTime * 0.9984f);
        for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) pauseOrResumeBlock(*it, false);
        if (engine::Node* ball = getChildByName("mCrosshair")) actions()->resumeTarget(ball);
    }
    if (!m_isStopped && m_showBallBase) {
        m_showBallBase = false;
        if (engine::Node* base = getChildByName("mCrosshairDi")) {
            base->runAction(
                engine::Sequence::create(engine::MoveBy::create(1.0f, Vec2(0, -winH())), engine::Hide::create()));
        }
    }
}

void HomeLayer::onStopGame(engine::Ref*) {
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    if (m_isStopped || m_isPaused) return;
    m_isPaused = true;
    unschedule(kUpdateKey);
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) pauseOrResumeBlock(*it, true);
    if (engine::Node* ball = getChildByName("mCrosshair")) actions()->pauseTarget(ball);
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

void HomeLayer::showSong() {
    int id = GameData::getInstance()->getCurSong();
    std::string name = format("%d.mp3", id);
    auto* audio = engine::AudioEngine::getInstance();
    if (GameData::getInstance()->isDownLoaDingSongString(name) == 1) {
        audio->playBackgroundMusic(engine::FileUtils::getInstance()->getWritablePath() + "mp3/" + name, false);
    } else {
        audio->playBackgroundMusic(format("cv/%d.mp3", id), false);
    }
    audio->setBackgroundMusicVolume(1.0f);
}

// [SECTION] spawning -----------------------------------------------------------------------------------

void HomeLayer::addNextBlock() {
    const float W = winW(), H = winH();
    const int count = static_cast<int>(m_blockAttributes.size());
    if (static_cast<float>(m_spawnIndex) >= static_cast<float>(count)) return;

    BlockAttribute* event = m_blockAttributes[m_spawnIndex];
    const float unit = 30.0f / m_songBpm;
    const float t = event->getBlockTime();
    const float length = event->getBlockLength();
    const float gap = (t - m_lastEventTime) / unit;
    m_lastEventTime = t;
    const float tPrime = t == 0 ? 0.1f : t;

    BlockSprite* block = BlockSprite::create();
    block->setBlockVectorNum(m_spawnIndex);
    block->setBlockLengthTime(event->getBlockLengthTime());
    blockHolder()->addChild(block, count - m_spawnIndex);
    if (event->getBlockStr() == "C-99") block->setVisible(false);
    block->setOpacity(0);
    block->setPng("gunflower_pic_0.png");

    float x;
    if (m_lastBlockX == 0) {
        x = urand(0.4f, 0.6f);
    } else {
        float d;
        if (gap < 1.9f) {
            d = urand(0.08f, 0.15f);
        } else if (gap < 3.9f) {
            d = urand(0.15f, 0.25f);
        } else {
            d = urand(0.25f, 0.40f);
        }
        int direction = engine::random_int(0, 1);
        float c = direction == 0 ? m_lastBlockX + d : m_lastBlockX - d;
        if (c > 0.95f) {
            x = m_lastBlockX - d;
        } else if (c < 0.05f) {
            x = m_lastBlockX + d;
        } else {
            x = c;
        }
    }
    x = std::min(0.95f, std::max(0.05f, x));
    block->setPositionX(x * W);
    m_lastBlockX = x;

    const float lead = tPrime - m_songTime;
    float h = (lead - m_lastSpawnTime) / unit * 0.06f * H;
    if (h < 0.24f * H) h = 0.24f * H;
    if (!m_blocks.empty() && h < m_blocks.back()->getBlockPosY()) h = m_blocks.back()->getBlockPosY() - 20;
    if (h > 0.4f * H) h = 0.4f * H;
    block->setBlockPosY(h);

    block->setPositionY(m_baseY + 0.6f * h);
    engine::BezierConfig curve;
    curve.endPosition = Vec2(x * W, m_baseY);
    curve.controlPoint_1 = Vec2(x * W, m_baseY + 1.5f * h);
    curve.controlPoint_2 = Vec2(x * W, m_baseY + h);
    auto* landed = engine::CallFunc::create([block] { block->setBlockStartMove(true); });
    if (length > 1 && m_isLongMode) {
        float hold = length * 30.0f / m_songBpm;
        block->setLongBlockNum(hold);
        block->runAction(
            engine::Sequence::create(engine::BezierTo::create(lead, curve), engine::DelayTime::create(hold), landed));
    } else {
        block->runAction(engine::Sequence::create(engine::BezierTo::create(lead, curve), landed));
    }

    m_lastSpawnTime = tPrime;
    m_blocks.push_back(block);

    const float R = urand(0.8f, 1.1f);
    const engine::Size pillar(393, 5 * H);
    const engine::Rect insets(13, 13, 380, 380);
    const Vec2 centre(block->getContentSize().width / 2, block->getContentSize().height / 2);
    auto layer = [&](int n) {
        engine::Scale9Sprite* sprite = createNineSlice(format("game/wfcj%d_pic_%d.png", m_themeId, n), insets);
        sprite->setPreferredSize(pillar);
        sprite->setAnchorPoint(Vec2(0.5f, 1));
        sprite->setPosition(centre);
        return sprite;
    };

    engine::Scale9Sprite* sp1 = layer(1);
    sp1->setName("sp1");
    sp1->setScale(0.3f / R);
    block->addChild(sp1, -1);
    sp1->runAction(engine::ScaleTo::create(lead, R));
    engine::Sprite* ding = xom_CreateSprite("game/wfcj1_ic_2.png");
    ding->setName("ding");
    ding->setAnchorPoint(Vec2(0.5f, 0));
    ding->setPosition(pillar.width / 2, pillar.height);
    ding->setOpacity(0);
    sp1->addChild(ding, -1);

    ++m_spawnIndex;

    if (m_isLongMode) {
        setPicture(ding, format("game/wfcj%d_pic_0.png", m_themeId));
        ding->setTag(555);
        ding->runAction(engine::FadeIn::create(lead));
    } else if (m_blockCount >= 1) {
        const float P = static_cast<float>(m_spawnIndex) / static_cast<float>(m_blockCount) * m_progressFull;
        const bool star = (m_starMarkCount == 0 && P >= m_progressFull / 3) ||
                          (m_starMarkCount == 1 && P >= m_progressFull * 2 / 3) ||
                          (m_starMarkCount == 2 && P >= m_progressFull);
        static const float kDiamondAt[5] = {0.2f, 0.4f, 0.6f, 0.75f, 0.9f};
        const bool diamond = m_diamondMarkCount < 5 && P >= kDiamondAt[m_diamondMarkCount] * m_progressFull;
        if (star) {
            ++m_starMarkCount;
            addBlockDingArmature("game/wf_xing_1.ExportJson", "wf_xing_1", ding, ding->getContentSize().width / 2, -28);
            if (engine::Node* armature = ding->getChildByName("mDingArmature")) {
                armature->setOpacity(0);
                armature->runAction(engine::FadeIn::create(lead));
            }
            ding->setTag(777);
        } else if (diamond) {
            ++m_diamondMarkCount;
            addBlockDingArmature("game/wf_7_zuan_1.ExportJson", "wf_7_zuan_1", ding, ding->getContentSize().width / 2,
                                 0);
            if (engine::Node* armature = ding->getChildByName("mDingArmature")) {
                armature->runAction(engine::FadeIn::create(lead));
            }
            ding->setTag(666);
        } else {
            ding->setTag(555);
            ding->runAction(engine::FadeIn::create(lead));
        }
    }

    engine::Scale9Sprite* sp2 = layer(2);
    sp2->setName("sp2");
    sp2->setScale(0.3f / R);
    block->addChild(sp2, -1);
    sp2->runAction(engine::Spawn::create(
        engine::ScaleTo::create(lead, R),
        engine::Sequence::create(engine::DelayTime::create(0.4f * lead), engine::FadeOut::create(0.6f * lead))));

    engine::Scale9Sprite* sp = layer(3);
    sp->setName("sp");
    sp->setScale(0.3f / R);
    block->addChild(sp, -1);
    sp->runAction(engine::Spawn::create(engine::ScaleTo::create(lead, R), engine::FadeOut::create(0.4f * lead)));

    for (int n : {4, 5}) {
        engine::Scale9Sprite* flash = layer(n);
        flash->setName(format("sp%d", n));
        flash->setScale(R);
        flash->setOpacity(0);
        block->addChild(flash, -1);
    }

    engine::Scale9Sprite* sp6 = createNineSlice(format("game/wfcj%d_pic_6.png", m_themeId), insets);
    sp6->setPreferredSize(engine::Size(393, 393));
    sp6->setAnchorPoint(Vec2(0.5f, 0.5f));
    sp6->setPosition(centre.x, centre.y - 393 * R / 2);
    sp6->setName("sp6");
    sp6->setScale(R);
    sp6->setOpacity(0);
    block->addChild(sp6, -1);

    if (m_observer.onSpawn) m_observer.onSpawn(*block, lead);
}

void HomeLayer::addBlockDingArmature(const std::string& file, const std::string& name, engine::Node* parent, float x,
                                     float y) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    engine::Armature* armature = engine::Armature::create(name);
    armature->setPosition(x, y);
    armature->setName("mDingArmature");
    parent->addChild(armature);
    playArmatureAnimation1(armature);
}

// [SECTION] frame update and scrolling -----------------------------------------------------------------

void HomeLayer::updateBlocks(float dt) {
    if (m_isStopped) return;
    const float W = winW(), H = winH();
    engine::Node* ball = getChildByName("mCrosshair");

    if (!m_isFinished && ball) {
        if (!m_isLongMode) {
            float d = ball->getPositionY() - m_ballRestPos.y;
            ball->setScale(d > 0 ? 0.6f + std::min(d / H, 0.4f) : 0.6f);
        }
        if (engine::Node* bg = getChildByName("mBg")) {
            float off = bg->getPositionX() - W / 2;
            bool rightHalf = ball->getPositionX() >= W / 2;
            float v = rightHalf ? 25.0f : -25.0f;
            if (!((v > 0 && off > 120) || (off < -120 && !rightHalf))) bg->setPositionX(bg->getPositionX() + v * dt);
        }
    }

    m_songTime += dt;

    int inFlight = 0;
    for (int i = static_cast<int>(m_blocks.size()) - 1; i >= 0; --i) {
        BlockSprite* block = m_blocks[i];
        if (!block->getBlockStartMove()) {
            ++inFlight;
            continue;
        }
        float y = block->getPositionY();
        block->setPositionY(y - H * dt);
        if (y < -(block->getBlockHeight() + H)) {
            m_blocks.erase(m_blocks.begin() + i);
            block->removeFromParent();
        }
    }

    const int count = static_cast<int>(m_blockAttributes.size());
    if (m_spawnIndex < count) {
        if (inFlight <= 4 && m_blockAttributes[m_spawnIndex]->getBlockTime() < m_songTime + 10) addNextBlock();
        return;
    }

    int flying = 0;
    for (BlockSprite* block : m_blocks) {
        if (!block->getBlockStartMove()) ++flying;
    }
    if (flying == 0 && !m_isFinished && ball) {
        m_isFinished = true;
        ball->runAction(engine::Spawn::create(engine::JumpTo::create(1.5f, Vec2(W / 2, 0.7f * H), 0.1f * H, 1),
                                              engine::ScaleTo::create(1.5f, 0)));
    }
    if (m_blocks.empty() && !m_isStopped) {
        unschedule(kUpdateKey);
        m_isStopped = true;
        onGameOver(0);
    }
}

void HomeLayer::updateBg(float dx) {
    if (engine::Node* holder = getChildByName("mMoveBgNode")) holder->setPositionX(holder->getPositionX() - 0.5f * dx);
}

// [SECTION] ball, touches, jumps and landing -----------------------------------------------------------

void HomeLayer::addCrosshair() {
    const float W = winW(), H = winH();
    engine::Sprite* ball = xom_CreateSprite("game/wfcj1_ic_1.png");
    ball->setOpacity(0);
    ball->setPosition(W / 2, 0.4f * H);
    ball->setName("mCrosshair");
    addChild(ball, 1000);
    const Vec2 centre(ball->getContentSize().width / 2, ball->getContentSize().height / 2);

    engine::Sprite* glow = xom_CreateSprite(m_isLongMode ? "rondix/11_1.png" : "game/wfcj1_ic_1.png");
    glow->setName("mCrosshairAc");
    glow->setPosition(centre);
    ball->addChild(glow);
    if (m_isLongMode) {
        engine::Sprite* inner = xom_CreateSprite("rondix/11_2.png");
        inner->setName("mCrosshairAc1");
        inner->setPosition(glow->getContentSize().width / 2, glow->getContentSize().height / 2);
        glow->addChild(inner);
    } else {
        engine::ParticleSystem* trail = engine::ParticleSystem::create("game/wftx7_qiu_gensui_5.plist");
        trail->setPosition(glow->getContentSize().width / 2, glow->getContentSize().height / 2);
        trail->setScale(1.25f);
        trail->setName("p1");
        glow->addChild(trail, 100);

        engine::Sprite* base = xom_CreateSprite(format("game/wfcj%d_pic_%d.png", m_themeId, 1));
        base->setPosition(ball->getPositionX(), ball->getPositionY() - 30);
        base->setAnchorPoint(Vec2(0.5f, 1));
        base->setScaleY(3);
        base->setName("mCrosshairDi");
        addChild(base, 999);
    }

    m_ballRestPos = ball->getPosition();
    m_baseY = m_isLongMode ? ball->getPositionY() - 50 : ball->getPositionY();
    if (m_isLongMode) {
        m_glowRestPos = glow->getPosition();
        setTurn(glow);
    }
}

bool HomeLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    if (m_isStopped || m_isFinished) return false;
    onStartGame(nullptr);
    if (engine::Node* guide = getChildByName("mGuideBg")) guide->setVisible(false);
    return !m_isStopped;
}

void HomeLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_isPaused || m_isFinished) return;
    auto* ball = getChildByName<engine::Sprite*>("mCrosshair");
    if (!ball) return;
    const float W = winW();
    float dx = touch->getDelta().x;
    float x = ball->getPositionX();
    float w = ball->getContentSize().width;
    if (x < w / 2) {
        ball->setPositionX(w / 2);
    } else if (x > W - w / 2) {
        ball->setPositionX(W - w / 2);
    } else {
        updateBg(1.25f * dx);
        ball->setPositionX(x + 1.25f * dx);
    }
}

void HomeLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void HomeLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void HomeLayer::addCrosshairJump() {
    auto* ball = getChildByName<engine::Sprite*>("mCrosshair");
    if (m_jumpIndex >= static_cast<int>(m_blockAttributes.size()) || !ball) return;
    float dt = m_blockAttributes[m_jumpIndex]->getBlockTime() - m_songTime;
    m_jumpTime = dt;
    if (!onJumpForBlock(ball, dt)) {
        for (int tries = 0; tries < 3; ++tries) {
            addNextBlock();
            if (onJumpForBlock(ball, m_jumpTime)) break;
        }
    }
    if (m_observer.onJump) m_observer.onJump(m_jumpIndex, m_jumpTime);
    ++m_jumpIndex;
}

bool HomeLayer::onJumpForBlock(engine::Sprite* ball, float dt) {
    BlockSprite* target = nullptr;
    for (BlockSprite* block : m_blocks) {
        if (block->getBlockVectorNum() == m_jumpIndex) {
            target = block;
            break;
        }
    }
    if (!target) return false;
    const float H = winH();
    const float s = std::min(0.25f * dt, 0.1f);
    const float D = dt - s;
    auto* land = engine::CallFunc::create([this] { isCrosshairJumpBlocks(); });

    if (m_isLongMode) {
        const float b = target->getLongBlockNum() != 0 ? 40.0f : 100.0f;
        ball->runAction(engine::Sequence::create(
            engine::DelayTime::create(dt), land,
            engine::CallFunc::create([] { CPlatformDelegate::getInstance()->doShake(20); }),
            engine::MoveBy::create(0.05f, Vec2(0, b)), engine::MoveBy::create(0.2f, Vec2(0, -b))));
        if (engine::Node* glow = ball->getChildByName("mCrosshairAc")) {
            glow->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, urand(1.3f, 1.5f)),
                                                     engine::ScaleTo::create(0.2f, 1.0f)));
            if (engine::Node* inner = glow->getChildByName("mCrosshairAc1")) {
                inner->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, urand(1.4f, 1.5f)),
                                                          engine::ScaleTo::create(0.2f, 1.0f)));
            }
        }
        return true;
    }

    const float n = dt / (30.0f / m_songBpm);
    float A, R;
    if (n < 1.2f) {
        A = 110, R = 90;
    } else if (n < 2.2f) {
        A = 130, R = 130;
    } else if (n < 4.2f) {
        A = 170, R = 150;
    } else if (n < 8.2f) {
        A = 280, R = 180;
    } else if (n < 12.2f) {
        A = 360, R = 180;
    } else {
        A = 0.4f * H, R = 220;
    }
    A = std::min(A, target->getPositionY() - ball->getPositionY());
    A = std::min(A, 0.4f * H);

    auto* drop = engine::JumpBy::create(s, Vec2(0, -R), 0, 1);
    if (n < 7.8f) {
        ball->runAction(engine::Sequence::create(engine::JumpBy::create(D, Vec2(0, R), A, 1), drop, land));
    } else if (n < 12.2f) {
        engine::BezierConfig curve;
        curve.endPosition = Vec2(0, R);
        curve.controlPoint_1 = Vec2(0, 2 * A);
        curve.controlPoint_2 = Vec2(0, 1.5f * A);
        ball->runAction(engine::Sequence::create(engine::BezierBy::create(D, curve), drop, land));
    } else {
        ball->runAction(engine::MoveBy::create(D, Vec2(0, A / 4)));
        for (float k : {0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}) {
            ball->runAction(engine::EaseExponentialOut::create(engine::MoveBy::create(k * D, Vec2(0, A / 8))));
        }
        ball->runAction(engine::JumpBy::create(D, Vec2(0, R - A), A / 2, 1));
        ball->runAction(engine::Sequence::create(engine::DelayTime::create(D), drop, land));
    }
    return true;
}

bool HomeLayer::isCrosshairJumpBlocks() {
    auto* ball = getChildByName<engine::Sprite*>("mCrosshair");
    // Indexes, not iterators: a landing sets up the next jump, which may spawn blocks into the list.
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        BlockSprite* block = m_blocks[i];
        if (block->getBlockVectorNum() != m_jumpIndex - 1 || block->getIsHit() != 0) continue;
        if (!isCollsion(block, ball)) {
            m_isStopped = true;
            scheduleOnce([this](float elapsed) { addGameReliveDialog(elapsed); }, 1.0f, kReliveKey);
            continue;
        }
        block->setIsHit(1.0f);
        const float L = block->getLongBlockNum();
        if (L != 0 && m_isLongMode && ball) {
            engine::Node* glow = ball->getChildByName("mCrosshairAc");
            engine::Node* inner = glow ? glow->getChildByName("mCrosshairAc1") : nullptr;
            const int k = static_cast<int>(L / 0.06f);
            for (int b = 1; b <= k - 1; ++b) {
                const float at = static_cast<float>(b) * 0.06f;
                std::vector<engine::FiniteTimeAction*> buzz{engine::DelayTime::create(at)};
                if (b % 2 == 1)
                    buzz.push_back(engine::CallFunc::create([] { CPlatformDelegate::getInstance()->doShake(20); }));
                buzz.push_back(engine::MoveBy::create(0.025f, Vec2(0, 20)));
                buzz.push_back(engine::MoveBy::create(0.1f, Vec2(0, -20)));
                ball->runAction(engine::Sequence::create(buzz));
                if (glow) {
                    glow->runAction(engine::Sequence::create(engine::DelayTime::create(at),
                                                             engine::ScaleTo::create(0.025f, urand(1.3f, 1.5f)),
                                                             engine::ScaleTo::create(0.1f, 1.0f)));
                }
                if (inner) {
                    inner->runAction(engine::Sequence::create(engine::DelayTime::create(at),
                                                              engine::ScaleTo::create(0.025f, urand(1.4f, 1.5f)),
                                                              engine::ScaleTo::create(0.1f, 1.0f)));
                }
            }
            block->runAction(engine::Sequence::create(engine::DelayTime::create(L), engine::CallFunc::create([this] {
                                                          addCrosshairJump();
                                                          ++m_passedCount;
                                                          addScoredLable();
                                                      })));
            return true;
        }
        addCrosshairJump();
        ++m_passedCount;
        addScoredLable();
        return true;
    }
    addCrosshairJump();
    return false;
}

void HomeLayer::setTurn(engine::Node* glow) {
    const Vec2 p = glow->getPosition();
    auto draw = [](float at, float rest) {
        for (int tries = 0; tries < 10; ++tries) {
            float d = urand(-10, 10);
            if (at + d >= rest - 20 && at + d <= rest + 20) return d;
        }
        return rest - at;
    };
    float dx = draw(p.x, m_glowRestPos.x);
    float dy = draw(p.y, m_glowRestPos.y);
    glow->runAction(engine::Sequence::create(engine::MoveBy::create(0.25f, Vec2(dx, dy)),
                                             engine::CallFunc::create([this, glow] { setTurn(glow); })));
}

// [SECTION] judgement, streak, progress bar and flashes ------------------------------------------------

bool HomeLayer::isCollsion(BlockSprite* block, engine::Sprite* ball) {
    if (!block || !ball) return false;
    const float H = winH();
    engine::Node* sp = block->getChildByName("sp");
    const float l = sp ? sp->getContentSize().width * sp->getScaleX() : 100.0f;
    const float I = block->convertToWorldSpace(Vec2::ZERO).x + block->getContentSize().width * 0.5f;
    const float J = ball->convertToWorldSpace(Vec2::ZERO).x + ball->getContentSize().width * 0.25f;

    int judgement;
    if (J >= I - 68 && J <= I + 68) {
        judgement = 0;
    } else if (J >= I - l / 2 && J <= I + l / 2) {
        judgement = 1;
    } else {
        judgement = 2;
    }

    bool result = true;
    const float L = block->getLongBlockNum();
    if (judgement == 0) {
        engine::Node* sp1 = block->getChildByName("sp1");
        if (engine::Node* ding = sp1 ? sp1->getChildByName("ding") : nullptr) {
            if (ding->getTag() == 666) ++m_diamondCount;
            if (L != 0 && m_isLongMode) {
                const int n = static_cast<int>(L / 0.06f);
                const float s = ding->getScale();
                for (int i = 0; i < n; ++i) {
                    ding->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(i) * 0.06f),
                                                             engine::ScaleTo::create(0.05f, s),
                                                             engine::ScaleTo::create(0.01f, s + 0.05f)));
                }
                ding->runAction(engine::Sequence::create(engine::DelayTime::create(L), engine::Hide::create()));
            } else {
                ding->setVisible(false);
            }
        }
    } else if (judgement == 2) {
        if (m_isLongMode && m_lives >= 1) {
            const int before = m_lives--;
            if (auto* heart = getChildByTag<engine::Sprite*>(299 + before)) setPicture(heart, "rondix/yxy_ic_1.png");
            if (m_lives == 0) {
                m_isPaused = false;
                onStopGame(nullptr);
                result = false;
            }
        } else {
            m_isPaused = false;
            onStopGame(nullptr);
            result = false;
        }
        if (!m_isLongMode) {
            if (engine::Node* glow = ball->getChildByName("mCrosshairAc")) {
                glow->runAction(engine::Spawn::create(engine::JumpBy::create(1.0f, Vec2(0, -2 * H), 0, 1),
                                                      engine::ScaleTo::create(1.0f, 0)));
            }
        }
        GameData::getInstance()->playEffect("mp3/error.mp3", false);
        addRedLayer();
    }

    if (judgement == m_lastJudgement) {
        ++m_streakCount;
    } else {
        m_streakCount = 1;
    }
    m_lastJudgement = judgement;
    onBlockArmature(judgement);
    if (m_observer.onJudge) m_observer.onJudge(block->getBlockVectorNum(), judgement);

    if (!result) return false;

    if (engine::Node* bg = getChildByName("mBg")) {
        bg->setScale(1);
        bg->stopAllActions();
        bg->runAction(pulse(1.0f, 1.03f, 0.1f));
    }
    const Vec2 worldCentre =
        block->convertToWorldSpace(Vec2(block->getContentSize().width / 2, block->getContentSize().height / 2));
    if (m_isLongMode && L != 0) {
        engine::ParticleSystem* light = engine::ParticleSystem::create("rondix/1_tx_bai_lianxu.plist");
        light->setPosition(convertToNodeSpace(worldCentre + Vec2(0, 100)));
        light->setScale(1.3f);
        addChild(light, 999);
        light->runAction(engine::Sequence::create(engine::DelayTime::create(L), engine::RemoveSelf::create()));
        if (engine::Node* sp1 = block->getChildByName("sp1")) {
            sp1->runAction(engine::Sequence::create(engine::DelayTime::create(L), engine::Hide::create()));
        }
        engine::RefPtr<BlockSprite> held(block);
        block->runAction(engine::Sequence::create(
            engine::DelayTime::create(L), engine::CallFunc::create([this, held] {
                BlockSprite* b = held.get();
                landingBurst(
                    b, b->convertToWorldSpace(Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2)));
            })));
    } else if (m_isLongMode) {
        engine::ParticleSystem* light = engine::ParticleSystem::create("rondix/1_tx_bai.plist");
        light->setPosition(convertToNodeSpace(worldCentre + Vec2(0, 100)));
        light->setScale(1.3f);
        addChild(light, 999);
        landingBurst(block, worldCentre);
    } else if (m_songType == 2) {
        landingBurst(block, worldCentre);
    } else {
        if (engine::Node* sp1 = block->getChildByName("sp1")) sp1->runAction(pulse(sp1->getScale(), 1.2f, 0.075f));
        if (engine::Node* sp4 = block->getChildByName("sp4")) {
            sp4->runAction(pulse(sp4->getScale(), 1.2f, 0.075f));
            sp4->runAction(engine::Sequence::create(engine::FadeIn::create(0.15f), engine::FadeTo::create(0.15f, 191)));
        }
        if (engine::Node* sp5 = block->getChildByName("sp5")) {
            sp5->runAction(pulse(sp5->getScale(), 1.2f, 0.075f));
            sp5->runAction(
                engine::Sequence::create(engine::FadeTo::create(0.15f, 153), engine::FadeOut::create(0.15f)));
        }
        flashSp6(block);
        const Vec2 centre(block->getContentSize().width / 2, block->getContentSize().height / 2);
        engine::ParticleSystem* burst = engine::ParticleSystem::create("game/wftx_qiu_1.plist");
        burst->setPosition(centre);
        burst->setScale(2);
        burst->setAutoRemoveOnFinish(true);
        block->addChild(burst);
        if (judgement == 0) {
            engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("game/wf_qiu_2.ExportJson");
            engine::Armature* ring = engine::Armature::create("wf_qiu_2");
            ring->setPosition(centre);
            block->addChild(ring);
            playArmatureAnimation1(ring);
        }
    }
    return true;
}

void HomeLayer::landingBurst(BlockSprite* block, const Vec2& worldCentre) {
    for (const char* file : {"game/sui1.plist", "game/sui2.plist"}) {
        engine::ParticleSystem* burst = engine::ParticleSystem::create(file);
        burst->setPosition(convertToNodeSpace(worldCentre + Vec2(0, -400)));
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, 999);
    }
    if (engine::Node* sp1 = block->getChildByName("sp1")) sp1->setVisible(false);
    flashSp6(block);
}

void HomeLayer::flashSp6(BlockSprite* block) {
    engine::Node* sp6 = block->getChildByName("sp6");
    if (!sp6) return;
    const float s = sp6->getScale();
    sp6->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(0.075f, 1.3f * s), engine::ScaleTo::create(0.35f, 1.7f * s)),
        engine::Sequence::create(engine::FadeIn::create(0.075f), engine::FadeOut::create(0.35f))));
}

void HomeLayer::onBlockArmature(int judgement) {
    static const char* const kNames[3] = {"perfect", "great", "miss"};
    for (const char* name : kNames) {
        if (engine::Node* node = getChildByName(name)) node->setVisible(false);
    }
    if (judgement < 0 || judgement > 2) return;
    auto* armature = getChildByName<engine::Armature*>(kNames[judgement]);
    if (!armature) return;
    playArmatureAnimation1(armature);
    armature->setVisible(true);
    if (judgement == 2 || m_streakCount <= 0) return;
    auto* label = armature->getChildByName<engine::Label*>("mCoutShow");
    if (!label) return;
    label->setString(std::to_string(m_streakCount));
    label->stopAllActions();
    label->setOpacity(0);
    label->setScale(1);
    label->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::FadeIn::create(0.25f), engine::FadeOut::create(0.25f)),
        engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.1f), engine::ScaleTo::create(0.25f, 1.0f))));
    if (engine::Node* sign = label->getChildByName("mCoutX")) {
        sign->setPosition(-10, label->getContentSize().height / 2 - 5);
        sign->stopAllActions();
        sign->setOpacity(0);
        sign->runAction(engine::Sequence::create(engine::FadeIn::create(0.25f), engine::FadeOut::create(0.25f)));
    }
}

void HomeLayer::addBlockArmature(const std::string& file, const std::string& armatureName, const std::string& name) {
    const float W = winW(), H = winH();
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    engine::Armature* armature = engine::Armature::create(armatureName);
    armature->setName(name);
    armature->setPosition(W / 2, H - 220);
    armature->setVisible(false);
    addChild(armature, 100);
    if (name != "great" && name != "perfect") return;
    const bool perfect = name == "perfect";
    engine::Label* label = engine::Label::createWithBMFont(perfect ? "game/wftx7_sz_1.fnt" : "game/wftx7_sz_2.fnt",
                                                           std::to_string(m_streakCount));
    label->setPosition(10, -80);
    label->setOpacity(0);
    label->setName("mCoutShow");
    armature->addChild(label);
    engine::Sprite* sign = xom_CreateSprite(perfect ? "game/wfcj7_t_2.png" : "game/wfcj7_t_1.png");
    sign->setAnchorPoint(Vec2(1, 0.5f));
    sign->setName("mCoutX");
    label->addChild(sign);
}

void HomeLayer::addScoredLable() {
    const float W = winW(), H = winH();
    auto* bar = getChildByName<xomUIProgressBar*>("scoredProgressBar");
    if (!bar) {
        bar = xomUIProgressBar::create("game/wfcj1_sp_2.png", "game/wfcj1_sp_1.png");
        bar->setPosition(W / 2, H - 60);
        bar->setName("scoredProgressBar");
        bar->setPercentage(0);
        addChild(bar, 30);
        const Vec2 at = bar->getPosition();
        engine::Sprite* end = xom_CreateSprite("game/wfcj1_sp_4.png");
        end->setName("");
        end->setPosition(at.x - 209, at.y);
        addChild(end, 30);
        for (int i = 1; i <= 3; ++i) {
            engine::Sprite* star = xom_CreateSprite("game/wfcj1_sp_3.png");
            star->setPosition(at.x - 209 + static_cast<float>(i) / 3 * 418, at.y);
            star->setName(format("mStarSp%d", i));
            star->setVisible(false);
            addChild(star, 30);
        }
        engine::Label* score = engine::Label::createWithBMFont("game/wfcj7_sz_1.fnt", std::to_string(m_passedCount));
        score->setPosition(W / 2, H - 110);
        score->setName("scoredLable");
        addChild(score, 30);
        return;
    }

    const float g =
        m_blockCount > 0 ? m_progressFull * static_cast<float>(m_passedCount) / static_cast<float>(m_blockCount) : 0.0f;
    int newStar = 0;
    if (m_starCount == 0 && g >= m_progressFull / 3) {
        newStar = 1;
    } else if (m_starCount == 1 && g >= m_progressFull * 2 / 3) {
        newStar = 2;
    } else if (m_starCount == 2 && g >= m_progressFull) {
        newStar = 3;
    }
    if (newStar) {
        m_starCount = newStar;
        if (engine::Node* star = getChildByName(format("mStarSp%d", newStar))) {
            star->setScale(0);
            star->setVisible(true);
            star->runAction(
                engine::Sequence::create(engine::ScaleTo::create(0.2f, 2.0f), engine::ScaleTo::create(0.05f, 1.5f),
                                         engine::Spawn::create(engine::ScaleTo::create(0.5f, 0.65f),
                                                               engine::MoveTo::create(0.5f, star->getPosition()))));
        }
    }
    bar->setPercentage(std::min(m_progressFull, g));
    if (auto* score = getChildByName<engine::Label*>("scoredLable")) {
        score->setString(std::to_string(m_passedCount));
        score->runAction(pulse(1.0f, 1.3f, 0.1f));
    }
}

void HomeLayer::addRedLayer() {
    const float W = winW(), H = winH();
    auto flash = [](engine::Node* node) {
        node->setOpacity(0);
        node->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(0.4f),
                                                 engine::FadeOut::create(0.3f)));
    };
    auto cover = [&](const char* picture, const char* name) {
        engine::Sprite* sprite = xom_CreateSprite(picture);
        const engine::Size size = sprite->getContentSize();
        if (size.width > 0 && size.height > 0) sprite->setScale(W / size.width, H / size.height);
        sprite->setPosition(W / 2, H / 2);
        sprite->setOpacity(0);
        sprite->setName(name);
        addChild(sprite, 101);
    };
    if (engine::Node* red = getChildByName("Red")) {
        flash(red);
        if (engine::Node* posui = getChildByName("Posui")) {
            auto* ball = getChildByName<engine::Sprite*>("mCrosshair");
            engine::Node* glow = ball ? ball->getChildByName("mCrosshairAc") : nullptr;
            if (ball && glow) {
                const engine::Size half(ball->getContentSize().width / 2, ball->getContentSize().height / 2);
                posui->setPosition(ball->getPosition() + glow->getPosition() - Vec2(half.width, half.height));
            }
            flash(posui);
        }
        return;
    }
    cover("xue.png", "Red");
    if (m_isLongMode) cover("rondix/posui.png", "Posui");
}

// [SECTION] pause panel, revival and end of run --------------------------------------------------------

void HomeLayer::onZtCallback(engine::Ref*) {
    if (m_isStopped) return;
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    if (!m_isPaused) onStopGame(nullptr);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::Node* mask = create_9scale_mask(scene);
    mask->setName("mBgLayer");
    scene->reorderChild(mask, 1000);
    swallowAllTouches(mask);

    const engine::Size size = mask->getContentSize();
    struct Button {
        float y;
        const char* label;
        void (HomeLayer::*handler)(engine::Ref*);
    };
    const Button buttons[] = {{0.6f, "Continue", &HomeLayer::onJixuCallback},
                              {0.4f, "game_over", &HomeLayer::onBackCallback}};
    for (const Button& b : buttons) {
        auto handler = b.handler;
        MySprite* button = xom_CreateMySprite(
            "fuhuo/fuhuo_btn.png", [this, handler](engine::Ref* s) { (this->*handler)(s); }, 2);
        if (!button) continue;
        button->setPosition(size.width / 2, b.y * size.height);
        mask->addChild(button);
        MultiLangLabelTTF* text = MultiLangLabelTTF::create(b.label, 45, engine::Color3B::WHITE);
        text->setAnchorPoint(Vec2(0.5f, 0.5f));
        text->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(text);
        button->setScale(0);
        button->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)));
    }
}

void HomeLayer::onJixuCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->removeChildByName("mBgLayer");
}

void HomeLayer::onBackCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->removeChildByName("mBgLayer");
    onGameOver(0);
}

void HomeLayer::addGameReliveDialog(float) {
    GameReliveDialog* dialog = GameReliveDialog::create();
    if (!dialog) return;
    trackEvent("SONG_PLAY_REVIVAL");
    trackEvent(format("SONG_PLAY_REVIVAL_%d", m_songId));
    dialog->setConfirmCallback([this](engine::Ref* d) { onReliveConfirmed(d); });
    dialog->setDismissCallback([this](engine::Ref* d) { onReliveCanceled(d); });
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    scene->addChild(dialog, 1000);
    if (auto* bar = getChildByName<xomUIProgressBar*>("scoredProgressBar")) {
        dialog->setRunProgress(static_cast<int>(bar->getPercentage()));
    }
    dialog->initView();
}

void HomeLayer::onReliveConfirmed(engine::Ref*) {
    m_showBallBase = true;
    m_isStopped = false;
    if (m_isLongMode) {
        m_lives = 3;
        for (int tag = 300; tag <= 302; ++tag) {
            if (auto* heart = getChildByTag<engine::Sprite*>(tag)) setPicture(heart, "rondix/yxy_ic_1_2.png");
        }
    }
    ++m_passedCount;
    addScoredLable();

    if (auto* ball = getChildByName<engine::Sprite*>("mCrosshair")) {
        ball->setScale(1);
        if (engine::Node* glow = ball->getChildByName("mCrosshairAc")) {
            glow->stopAllActions();
            glow->setScale(1);
            glow->setPosition(ball->getContentSize().width / 2, ball->getContentSize().height / 2);
        }
        if (engine::Node* base = getChildByName("mCrosshairDi")) {
            base->stopAllActions();
            base->setVisible(true);
            base->setPosition(ball->getPositionX(), ball->getPositionY() - 30);
        }
    }
    for (BlockSprite* block : m_blocks) {
        if (block->getBlockStartMove() || block->getBlockVectorNum() < m_jumpIndex - 1) block->setVisible(false);
    }
}

void HomeLayer::onReliveCanceled(engine::Ref*) {
    onGameOver(0);
}

void HomeLayer::onGameOver(float) {
    m_isStopped = true;
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    // The interstitial may close after the layer is gone; the continuation keeps it alive until then.
    engine::RefPtr<HomeLayer> self(this);
    GameData::getInstance()->showInterstitialAd([self] { self->GameCallBack(); });
}

void HomeLayer::GameCallBack() {
    if (m_isOverHandled) return;
    m_isOverHandled = true;
    setPosition(10 * winW(), winH());
    setVisible(false);
    if (m_overGameCallback) {
        // Taken out first: the owner may remove (and so free) this layer from inside the call.
        auto callback = std::move(m_overGameCallback);
        m_overGameCallback = nullptr;
        engine::RefPtr<HomeLayer> keep(this);
        callback(nullptr);
    }
}
