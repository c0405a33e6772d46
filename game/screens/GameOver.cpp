// Sections: [create and life on the stage] [building the screen] [landings and celebrations] [records]
// [gold] [video bonus] [next song] [navigation] [pop-in helpers]
#include "screens/GameOver.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "data/ReplayStore.h"
#include "data/SongModel.h"
#include "engine/actions/Actions.h"
#include "engine/armature/AnimationData.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"
#include "platform/FirebaseAnalyticsService.h"
#include "screens/CollectRewardDialog.h"
#include "screens/SongLayer.h"
#include "screens/TopBarManager.h"
#include "screens/createSlashOnNode.h"

namespace {

constexpr const char* kVideoPollKey = "GameOver.updateVideoCallback";
// The screen's entrance: a tap skips to its end. Pop-ins, fades and the late sound carry kIntroTag, each
// star's arrival kStarTag.
constexpr int kIntroTag = 0x5e7;
constexpr int kStarTag = 0x5e8;
constexpr float kVideoPollSeconds = 0.5f;
constexpr int kVideoGold = 20;
constexpr float kTitleSize = 53;
constexpr float kSmallestTitleSize = 40;
constexpr float kTitleMargin = 30;
constexpr float kTitleBottom = 500;  // above the window's middle
// Star rewards of a song that is not in the catalogue.
constexpr int kDefaultStarGold[3] = {5, 10, 15};

// Runs a node's entrance action to its end at once: the node stands as the action leaves it.
void finishIntro(engine::Node* node) {
    auto* action = dynamic_cast<engine::FiniteTimeAction*>(node->getActionByTag(kIntroTag));
    if (!action) return;
    engine::RefPtr<engine::Action> keep(action);
    action->step(action->getDuration() + 1.0f);
    node->stopAction(action);
}

// Lights a star in its slot; `settled` shows it as it ends up, without the burst and the sound.
void lightStar(engine::Node* at, bool settled) {
    if (!settled) {
        GameData::getInstance()->playEffect("mp3/gsxx.mp3");
        if (engine::ParticleSystem* burst = engine::ParticleSystem::create("over/js_xingxing_tx_1.plist")) {
            burst->setScale(1.6f);
            burst->setAutoRemoveOnFinish(true);
            at->addChild(burst, 2);
        }
    }
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("over/js_xingxing_1.ExportJson");
    engine::Armature* armature = engine::Armature::create("js_xingxing_1");
    armature->setName("mDingArmature");
    at->addChild(armature, 100);
    const engine::AnimationData* movements = armature->getAnimation()->getAnimationData();
    const engine::MovementData* lit = movements ? movements->getMovement("Animation1") : nullptr;
    if (!lit) return;
    armature->getAnimation()->play("Animation1");
    if (settled) armature->getAnimation()->gotoFrame(static_cast<float>(lit->duration));
}

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::Vec2 centre() {
    const engine::Size win = winSize();
    return engine::Vec2(win.width / 2, win.height / 2);
}

engine::Vec2 middleOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// Formats one int into a 64-byte buffer; snprintf cuts longer text short instead of overrunning
// it. The pattern must hold exactly one int conversion such as %d, because a pattern passed as a
// variable is not matched against its argument.
std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

MySelfLabelTTF* createText(const std::string& text, float size, const engine::Color3B& color) {
    MySelfLabelTTF* label = MySelfLabelTTF::create(text, size, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                   engine::TextVAlignment::CENTER);
    label->setColor(color);
    return label;
}

// Looks the song up afresh on each call. The answer can be null when the current id has no song in
// the catalogue, so callers have to test it, as addTitle() and applyRecords() do.
SongModel* currentSong() {
    GameData* data = GameData::getInstance();
    return data->getSongByID(data->getCurSong());
}

}  // namespace

// -- [create and life on the stage] -----------------------------------------------------------------------

GameOver* GameOver::create() {
    auto* layer = new GameOver();
    return engine::autoreleased(layer, layer->init());
}

// When the layer is added before initView(), m_viewBuilt is still false here, so the first banner
// comes from initView() and this line acts on later entries only.
void GameOver::onEnter() {
    engine::Node::onEnter();
    // Back from a scene pushed over it (a video, an interstitial): the banner belongs to this screen again.
    if (m_viewBuilt) GameData::getInstance()->setBannterAdsVisible(true);
}

void GameOver::onExit() {
    // Without game data the process is ending: there is no banner left to hide.
    if (GameData* data = GameData::peekInstance()) data->setBannterAdsVisible(false);
    // The engine pauses the schedules; a pending video poll must survive a pushed video scene, so the
    // schedules are only cancelled when the layer goes for good (cleanup).
    engine::Node::onExit();
}

void GameOver::cleanup() {
    unscheduleAllCallbacks();
    // Coins still in the air fly on after this screen (they are on the scene); a tap on them no longer
    // reaches it.
    for (const engine::RefPtr<CollectRewardDialog>& coins : m_coins) coins->setTouchCallback(nullptr);
    m_coins.clear();
    engine::Node::cleanup();
}

void GameOver::finishAnimations() {
    if (engine::Node* panel = getChildByName("overPrompt")) finishEntrance(panel);
    // Landing the coins credits them at once, and the top bar's counter shows the new gold.
    std::vector<engine::RefPtr<CollectRewardDialog>> coins;
    coins.swap(m_coins);
    for (const engine::RefPtr<CollectRewardDialog>& flight : coins) flight->finishNow();
}

void GameOver::finishEntrance(engine::Node* node) {
    finishIntro(node);
    if (node->getActionByTag(kStarTag)) {
        node->stopActionByTag(kStarTag);
        lightStar(node, true);
    }
    // A copy: lighting a star adds to the tree being walked.
    const std::vector<engine::Node*> children(node->getChildren().begin(), node->getChildren().end());
    for (engine::Node* child : children) finishEntrance(child);
}

// -- [building the screen] --------------------------------------------------------------------------------

void GameOver::initView() {
    if (m_viewBuilt) return;
    m_viewBuilt = true;
    m_stars = std::clamp(m_stars, 0, 3);
    GameData* data = GameData::getInstance();
    data->setBannterAdsVisible(true);

    // The panel is invisible and takes every touch the buttons on it leave. It is sized to the window so
    // that everything on it is placed in window coordinates, whatever the background picture's size.
    engine::Sprite* panel = xom_CreateSprite("song/sy3_bg_1.jpg");
    panel->setName("overPrompt");
    panel->setContentSize(winSize());
    panel->setPosition(centre());
    panel->setOpacity(0);
    addChild(panel, 102);
    auto* guard = engine::EventListenerTouchOneByOne::create();
    guard->setSwallowTouches(true);
    // A tap during the entrance skips it: a player who wants to play again need not wait for the buttons.
    guard->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        finishAnimations();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(guard, panel);
    data->addBg(this, true);

    auto* sNode = engine::Node::create();
    sNode->setName("sNode");
    panel->addChild(sNode);

    applyRecords();

    // Everything after the stars is timed from the last star's arrival.
    const float t = 0.31f * static_cast<float>(m_stars);
    if (m_stars > 0) {
        panel
            ->runAction(engine::Sequence::create(engine::DelayTime::create(t + 0.65f), engine::CallFunc::create([] {
                                                     GameData::getInstance()->playEffect("mp3/gssh.mp3");
                                                 })))
            ->setTag(kIntroTag);
    } else {
        data->playEffect("mp3/baoxiang.mp3");
    }

    addTitle(sNode);
    addStars(sNode);
    addScore(sNode, t);
    addSkillLine(sNode, t);
    addCelebrations(sNode, t);
    // A replay earned nothing: no gold line, no payment, no video bonus.
    if (!m_replayResult) {
        addGoldLine(panel, t);
        payGold(panel, t);
        addVideoButton(panel, t);
    }
    addNextSong(panel, t);
    addButtons(panel, t);
    addWatchButton(panel, t);
}

void GameOver::addTitle(engine::Node* sNode) {
    const engine::Vec2 c = centre();
    engine::Sprite* ribbon = xom_CreateSprite("over/js3_bg_2.png");
    ribbon->setPosition(c.x, c.y + 490);
    sNode->addChild(ribbon);
    onSpAcFade(ribbon, 0.2f);

    // The song's name in the player's language, as the list shows it. A long one gets a smaller font, then
    // a second line; the lines grow upwards from the ribbon (one line stands about where it always did,
    // its glyphs clear of the ribbon's ornament).
    SongModel* song = currentSong();
    MultiLangLabelTTF* name = MultiLangLabelTTF::create(song ? song->getSongName() : "", kTitleSize, engine::Size::ZERO,
                                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::BOTTOM);
    name->setColor(engine::Color3B(165, 233, 255));
    name->setName("songName");
    const float visible = std::min(engine::Director::getInstance()->getVisibleSize().width, winSize().width);
    name->setFitLines(visible - 2 * kTitleMargin, kSmallestTitleSize, 2);
    name->setAnchorPoint(engine::Vec2(0.5f, 0));
    name->setPosition(c.x, c.y + kTitleBottom);
    sNode->addChild(name);
    onSpAcFade(name, 0.2f);
}

void GameOver::addStars(engine::Node* sNode) {
    const engine::Vec2 c = centre();
    const engine::Vec2 slots[3] = {{c.x - 135, c.y + 355}, {c.x, c.y + 395}, {c.x + 135, c.y + 355}};
    for (int k = 0; k < 3; ++k) {
        engine::Sprite* slot = xom_CreateSprite("over/js_ic_3_1.png");
        slot->setName(format("starSlot%d", k));
        slot->setPosition(slots[k]);
        sNode->addChild(slot);
        onSpAcFade(slot, 0.4f);
        if (k >= m_stars) continue;

        // An empty sprite in the slot carries the star's arrival; the armature then shows the lit star.
        engine::Sprite* star = xom_CreateSprite("");
        star->setName("mStar");
        star->setPosition(middleOf(slot));
        slot->addChild(star);
        engine::Action* arrival = star->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.4f + 0.31f * static_cast<float>(k)),
                                     engine::CallFuncN::create([](engine::Node* at) { lightStar(at, false); })));
        arrival->setTag(kStarTag);
    }
}

// Both parts start at t + 0.4, one 0.31 s step behind the last star: with three stars at 1.33 s,
// after the star at 1.02 s.
void GameOver::addScore(engine::Node* sNode, float t) {
    const engine::Vec2 c = centre();
    engine::Label* score = engine::Label::createWithBMFont("over/jsfs_sz_1.fnt", format("+%d", m_score));
    score->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    score->setName("scoreLabel");
    score->setPosition(c.x, c.y + 230);
    sNode->addChild(score);
    onSpAcFade(score, t + 0.4f);

    engine::Sprite* crown = xom_CreateSprite("over/js_pic_2.png");
    crown->setName("scoreTop");
    crown->setPosition(c.x, c.y + 290);
    sNode->addChild(crown);
    onSpAcFade(crown, t + 0.4f);
}

// -- [landings and celebrations] -------------------------------------------------------------------------

namespace {

// A translation's number goes where its "{n}" stands (it is never a format string); one without the mark
// gets the number after it.
std::string withNumber(const char* key, const std::string& number) {
    std::string text = getLocalString(key);
    const size_t at = text.find("{n}");
    if (at == std::string::npos) return text + " " + number;
    return text.replace(at, 3, number);
}

// Made to pop in like a stamp: from large and clear down to `scale`, after `delay`.
void stampIn(engine::Node* node, float delay, float scale) {
    node->setScale(0);
    node->setOpacity(0);
    node->runAction(engine::Sequence::create(
                        engine::DelayTime::create(delay),
                        engine::CallFuncN::create([scale](engine::Node* n) { n->setScale(1.8f * scale); }),
                        engine::Spawn::create(engine::EaseExponentialOut::create(engine::ScaleTo::create(0.25f, scale)),
                                              engine::FadeIn::create(0.15f)),
                        engine::CallFunc::create([] { GameData::getInstance()->playEffect("over/che2.mp3"); })))
        ->setTag(kIntroTag);  // part of the entrance a tap finishes
}

}  // namespace

std::string GameOver::skillLine() const {
    const int accuracy = m_tally.accuracyPermille(m_blockCount) / 10;  // whole per cent, never rounded up to 100
    const std::string parts[] = {withNumber("result_perfect", std::to_string(m_tally.getPerfect())),
                                 withNumber("result_good", std::to_string(m_tally.getGood())),
                                 withNumber("result_miss", std::to_string(m_tally.getMiss())),
                                 withNumber("result_streak", std::to_string(m_tally.getLongestStreak())),
                                 withNumber("result_accuracy", std::to_string(accuracy))};
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : "  \u00B7  ") + part;
    return line;
}

void GameOver::addSkillLine(engine::Node* sNode, float t) {
    const engine::Vec2 c = centre();
    MySelfLabelTTF* line = createText(skillLine(), 24, engine::Color3B(165, 233, 255));
    line->setName("mSkillLine");
    line->setPosition(c.x, c.y + 137);
    // The widest translation still fits the screen with a margin.
    const float room = winSize().width - 40;
    if (line->getContentSize().width > room) line->setScale(room / line->getContentSize().width);
    sNode->addChild(line);
    onSpAcFade(line, t + 0.5f);
}

void GameOver::addCelebrations(engine::Node* sNode, float t) {
    const engine::Vec2 c = centre();
    if (m_outcome.newBest && !m_replayResult) {
        engine::Sprite* ribbon = xom_CreateSprite("over/new_best.png");
        ribbon->setName("mNewBest");
        ribbon->setPosition(c.x - 252, c.y + 236);
        MultiLangLabelTTF* text = MultiLangLabelTTF::create("result_new_best", 30, engine::Color3B(58, 28, 113));
        text->setName("mNewBestLabel");
        text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        text->setPosition(ribbon->getContentSize().width / 2, ribbon->getContentSize().height * 0.56f);
        text->setFitWidth(ribbon->getContentSize().width * 0.7f);
        ribbon->addChild(text);
        sNode->addChild(ribbon, 3);
        stampIn(ribbon, t + 0.6f, 0.85f);
    }
    if (m_outcome.fullCombo) {
        engine::Sprite* seal = xom_CreateSprite("over/full_combo.png");
        seal->setName("mFullCombo");
        seal->setPosition(c.x + 268, c.y + 262);
        sNode->addChild(seal, 3);
        stampIn(seal, t + 0.9f, 1.0f);
        // Under the seal, between the score and the screen's edge.
        MultiLangLabelTTF* text = MultiLangLabelTTF::create("result_full_combo", 26, engine::Color3B(255, 211, 77));
        text->setName("mFullComboLabel");
        text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        text->setPosition(c.x + 268, c.y + 178);
        text->setFitWidth(2 * (winSize().width - c.x - 268) - 16);
        sNode->addChild(text, 3);
        onSpAcFade(text, t + 1.0f);
    }
}

// -- [records] --------------------------------------------------------------------------------------------

void GameOver::applyRecords() {
    int starGold[3] = {kDefaultStarGold[0], kDefaultStarGold[1], kDefaultStarGold[2]};
    m_outcome.fullCombo = m_tally.isFullCombo(m_score, m_blockCount);
    if (SongModel* song = currentSong()) {
        if (!m_replayResult) {
            FirebaseAnalyticsService* analytics = FirebaseAnalyticsService::getInstance();
            analytics->trackEvent("SONG_PLAY_END");
            analytics->trackEvent(format("SONG_PLAY_END_%d", song->getSongId()));
            SongRecords::Run run;
            run.score = m_score;
            run.blocks = m_blockCount;
            run.stars = m_stars;
            run.tally = m_tally;
            run.record = m_record;
            m_outcome = SongRecords::apply(*song, run);
        }
        starGold[0] = song->getSongStar1();
        starGold[1] = song->getSongStar2();
        starGold[2] = song->getSongStar3();
    }
    m_goldReward = m_stars > 0 ? starGold[m_stars - 1] + m_bonusGold : m_bonusGold + 1;
}

// -- [gold] -----------------------------------------------------------------------------------------------

void GameOver::addGoldLine(engine::Node* panel, float t) {
    const engine::Vec2 c = centre();
    engine::Sprite* pill = xom_CreateSprite("over/js_pic_1.png");
    pill->setName("jb");
    pill->setPosition(c.x + 25, c.y + 75);
    panel->addChild(pill);
    onSpAcFade(pill, t + 0.8f);

    MySelfLabelTTF* amount = createText(format("+%d", m_goldReward), 51, engine::Color3B(72, 240, 255));
    amount->setName("jbLabel");
    // Anchored at its left edge, so the text starts at x 82 and a longer number grows to the
    // right. The label is a child of the pill and its position is in the pill's space.
    amount->setAnchorPoint(engine::Vec2(0, 0.5f));
    amount->setPosition(82, pill->getContentSize().height / 2);
    pill->addChild(amount);
    onSpAcFade(amount, t + 0.8f);
}

// Pays by launching the coin flight and does not touch the balance itself. With less than 1 gold,
// or no label to start from, it only posts the notification.
void GameOver::payGold(engine::Node* panel, float t) {
    engine::Node* pill = panel->getChildByName("jb");
    engine::Node* amount = pill ? pill->getChildByName("jbLabel") : nullptr;
    if (m_goldReward < 1 || !amount) {
        engine::NotificationCenter::getInstance()->postNotification("UpdateGold");
        return;
    }
    // The label's middle is converted to world space because the coins do not hang on the pill.
    // The delay of t + 1.0 is when the gold line, fading in from t + 0.8 for 0.2 s, has just
    // become fully visible.
    flyGold(m_goldReward, amount->convertToWorldSpace(middleOf(amount)), t + 1.0f);
}

void GameOver::flyGold(int count, const engine::Vec2& from, float delay) {
    CollectRewardDialog* coins = CollectRewardDialog::create(LOTTERY_REWARD_TYPE_GOLD, count);
    // On the scene, not on this layer: leaving the result screen must not stop the coins.
    engine::Node* stage = engine::Director::getInstance()->getRunningScene();
    if (!stage) stage = this;
    stage->addChild(coins, 1000);
    coins->setHasBgMarsk(true);
    coins->setInitPos(from);
    coins->setEndPos(TopBarManager::getInstance()->getGoldIconGlobalPos());
    coins->setNeedSaveRewardResult(true);
    coins->setDelayTimes(delay);
    coins->setTouchCallback([this](engine::Ref*) { finishAnimations(); });
    coins->initView();
    m_coins.emplace_back(coins);
}

// -- [video bonus] ----------------------------------------------------------------------------------------

void GameOver::addVideoButton(engine::Node* panel, float t) {
    const engine::Vec2 c = centre();
    MySprite* button = xom_CreateMySprite(
        "over/AD2.png", [this](engine::Ref* sender) { onReceiveCallback(sender); }, kClickEffectScale);
    // A missing picture costs only the offer: initView() does not use the button and goes on with
    // the rest of the screen.
    if (!button) {
        engine::log("screens/GameOver: no video button picture over/AD2.png");
        return;
    }
    button->setName("adReceiveSp");
    button->setPosition(c.x, c.y - 70);
    panel->addChild(button, 1);
    onSpAc(button, t + 2.0f, 1.0f);

    createSlashOnNode(button, "over/AD2.png", "over/js_bt_1_2.png", 0.5f, 0.01f, true, 5.0f, 0.5f + engine::rand_0_1(),
                      false);

    const engine::Vec2 middle = middleOf(button);
    // The number is drawn twice. The coloured copy lies 2 units further right and beneath the
    // white one, which has z-order 1, so it shows as a coloured edge.
    MySelfLabelTTF* shade = createText(std::to_string(kVideoGold), 70, engine::Color3B(242, 84, 244));
    shade->setName("mGoldLabel");
    shade->setPosition(middle.x + 145, middle.y);
    button->addChild(shade);
    MySelfLabelTTF* text = createText(std::to_string(kVideoGold), 70, engine::Color3B::WHITE);
    text->setName("mGoldLabel");
    text->setPosition(middle.x + 143, middle.y);
    button->addChild(text, 1);
}

// Goes on only while the bonus is unpaid and addVideoMc() answers 1. The outcome is not taken from
// showVideo(); the poll started here collects it.
void GameOver::onReceiveCallback(engine::Ref*) {
    GameData* data = GameData::getInstance();
    data->playEffect("mp3/btn.mp3");
    if (m_videoPaid || data->addVideoMc() != 1) return;
    schedule([this](float elapsed) { updateVideoCallback(elapsed); }, kVideoPollSeconds, kVideoPollKey);
    data->showVideo("GameOverReceive");
}

void GameOver::updateVideoCallback(float) {
    GameData* data = GameData::getInstance();
    const int result = data->getVideoCallbackNum();
    if (result == 4) {
        data->removeVideoMc();
        unschedule(kVideoPollKey);
    } else if (result == 3) {
        data->removeVideoMc();
        unschedule(kVideoPollKey);
        if (m_videoPaid) return;
        m_videoPaid = true;
        engine::Node* panel = getChildByName("overPrompt");
        engine::Node* button = panel ? panel->getChildByName("adReceiveSp") : nullptr;
        engine::Vec2 from = centre();
        if (button) {
            button->setVisible(false);
            from = button->convertToWorldSpace(middleOf(button));
        }
        flyGold(kVideoGold, from, 0.2f);
        if (panel) addVideoCollected(panel);
    }
}

void GameOver::addVideoCollected(engine::Node* panel) {
    // Where the button was, what it paid, ticked: the screen keeps its shape and says the bonus is in.
    const engine::Vec2 c = centre();
    engine::Sprite* plate = xom_CreateSprite("over/js_pic_1.png");
    plate->setName("mVideoCollected");
    plate->setPosition(c.x, c.y - 70);
    panel->addChild(plate, 1);
    const engine::Size& size = plate->getContentSize();
    MySelfLabelTTF* amount = createText(format("+%d", kVideoGold), 51, engine::Color3B(72, 240, 255));
    amount->setName("mVideoCollectedLabel");
    amount->setAnchorPoint(engine::Vec2(0, 0.5f));
    amount->setPosition(82, size.height / 2);
    plate->addChild(amount);
    engine::Sprite* tick = xom_CreateSprite("over/video_done.png");
    tick->setName("mVideoCollectedTick");
    tick->setPosition(size.width - tick->getContentSize().width / 2 - 14, size.height / 2);
    plate->addChild(tick);
    onSpAc(plate, 0.8f, 1.0f);
}

// -- [next song] ------------------------------------------------------------------------------------------

void GameOver::addNextSong(engine::Node* panel, float t) {
    GameData* data = GameData::getInstance();
    SongModel* next = data->getNextSongByID(data->getCurSong());
    // With no next song the list is not created at all, and the other buttons keep their places.
    if (!next) return;
    const engine::Vec2 c = centre();
    SongLayer* list = SongLayer::create();
    list->setName("mSongLayer");
    list->setPosition(c.x, c.y - 350);
    // Starting from the row goes through the same handler as the Continue button, so the m_left
    // guard in leave() covers both.
    list->setStartGameCallback([this](engine::Ref* sender) { onContinueCallback(sender); });
    panel->addChild(list, 1);
    engine::Node* row = list->addSongNode(next, engine::Size(688, 169));
    row->setName("mNextSong");
    list->addChild(row);
    onSpAc(row, t + 2.0f, 1.0f);
}

// -- [navigation] -----------------------------------------------------------------------------------------

void GameOver::addButtons(engine::Node* panel, float t) {
    const engine::Vec2 c = centre();
    // The two buttons pop in at t + 3.5, well after the video offer at t + 2.0: with three stars
    // at 4.43 s against 2.93 s. Each is guarded on its own, so one missing picture does not cost
    // the other button.
    if (MySprite* next = xom_CreateMySprite(
            "over/js_bt_11.png", [this](engine::Ref* sender) { onContinueCallback(sender); }, kClickEffectScale)) {
        next->setName("mContinueBtn");
        next->setPosition(c.x, c.y - 435);
        panel->addChild(next);
        onSpAc(next, t + 3.5f, 1.0f);
    }
    if (MySprite* home = xom_CreateMySprite(
            "over/js_bt_3.png", [this](engine::Ref* sender) { onHomeCallback(sender); }, kClickEffectScale)) {
        home->setName("mHomeBtn");
        home->setPosition(c.x - 230, c.y - 435);
        panel->addChild(home);
        onSpAc(home, t + 3.5f, 1.0f);
    }
}

void GameOver::addWatchButton(engine::Node* panel, float t) {
    if (!m_watchCallback || !ReplayStore::load(GameData::getInstance()->getCurSong())) return;
    const engine::Vec2 c = centre();
    MySprite* watch = xom_CreateMySprite(
        "over/js_bt_watch.png", [this](engine::Ref* sender) { onWatchCallback(sender); }, kClickEffectScale);
    if (!watch) return;
    watch->setName("mWatchBtn");
    watch->setPosition(c.x + 230, c.y - 435);
    panel->addChild(watch);
    onSpAc(watch, t + 3.5f, 1.0f);
    // Under the button, wider than it: a sibling on the panel, kept within the screen's right edge.
    MultiLangLabelTTF* text = MultiLangLabelTTF::create("result_watch_best", 24, engine::Color3B(255, 155, 234));
    text->setName("mWatchLabel");
    text->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    text->setPosition(c.x + 230, c.y - 435 - watch->getContentSize().height / 2 - 6);
    text->setFitWidth(2 * (winSize().width - c.x - 230) - 24);
    panel->addChild(text);
    onSpAc(text, t + 3.5f, 1.0f);
}

void GameOver::onWatchCallback(engine::Ref*) {
    leave(m_watchCallback);
}

void GameOver::onContinueCallback(engine::Ref*) {
    leave(m_continueCallback);
}

void GameOver::onHomeCallback(engine::Ref*) {
    leave(m_homeCallback);
}

// The common way out for Continue, Home and the next-song row. m_left makes a second tap, or a tap
// on another of them, do nothing, so at most one of the two callbacks runs, and only once.
void GameOver::leave(const Callback& callback) {
    if (m_left) return;
    m_left = true;
    // The callback may remove the layer, and the callback itself is a member passed by reference.
    // The extra reference keeps both alive until removeFromParent() has returned.
    engine::RefPtr<GameOver> keep(this);
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    // The sender is dropped on purpose of the signature: a callback set by the owner gets null and
    // must not dereference it.
    if (callback) callback(nullptr);
    removeFromParent();
}

// -- [pop-in helpers] -------------------------------------------------------------------------------------

void GameOver::onSpAc(engine::Node* node, float delay, float scale) {
    if (!node) return;
    node->setScale(0);
    node->runAction(
            engine::Sequence::create(engine::DelayTime::create(delay), engine::ScaleTo::create(0.2f, scale + 0.2f),
                                     engine::ScaleTo::create(0.1f, scale - 0.1f), engine::ScaleTo::create(0.1f, scale)))
        ->setTag(kIntroTag);
}

void GameOver::onSpAcFade(engine::Node* node, float delay) {
    if (!node) return;
    node->setOpacity(0);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(0.2f)))
        ->setTag(kIntroTag);
}
