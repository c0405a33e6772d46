// HomeLayer: judgement. Each landing is judged, scored and rewarded; the progress bar, the stars, the
// streak and the flashes follow.
#include <algorithm>

#include "data/GameData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/GameplayTags.h"
#include "gameplay/HomeLayer.h"
#include "gameplay/HomeLayerShared.h"
#include "gameplay/Judgement.h"
#include "gui/xomUIProgressBar.h"

using engine::Vec2;
using homelayer::format;
using homelayer::playArmatureAnimation1;
using homelayer::pulse;

// Turns the distance between ball and block at a landing into a verdict and shows its effects.
// isCollsion measures the two in world space, lets Judgement decide, applies the cost of a miss or
// the marker of a perfect landing, then updates streak and tally and shows the verdict;
// rewardLanding follows unless the run has halted. Its answer says whether play goes on, not
// whether the ball hit. addBlockArmature, addScoredLable and addRedLayer build nodes that later
// calls find by name, so those names must stay matched.
bool HomeLayer::isCollsion(BlockSprite* block, engine::Sprite* ball) {
    if (!block || !ball) return false;
    engine::Node* sp = block->getChildByName("sp");
    const float l = sp ? sp->getContentSize().width * sp->getScaleX() : Judgement::kZoneWithoutSp;
    // Only x matters here: the caller decides the moment of the landing, so the ball's height is
    // not looked at.
    const float I = block->convertToWorldSpace(Vec2::ZERO).x + block->getContentSize().width * 0.5f;
    const float J = ball->convertToWorldSpace(Vec2::ZERO).x + ball->getContentSize().width * 0.25f;
    const int judgement = Judgement::judge(I, J, l);

    bool result = true;
    if (judgement == Judgement::kPerfect) {
        takePerfectMarker(block);
    } else if (judgement == Judgement::kMiss) {
        result = takeMiss(ball);
    }

    // The streak needs the previous judgement, so it is worked out before m_lastJudgement is
    // replaced, and before onBlockArmature, which prints it.
    m_streakCount = Judgement::nextStreak(judgement, m_lastJudgement, m_streakCount);
    m_lastJudgement = judgement;
    m_tally.add(judgement);
    onBlockArmature(judgement);
    noteTimeline(4, static_cast<float>(block->getBlockVectorNum()), static_cast<float>(judgement));
    if (m_observer.onJudge) m_observer.onJudge(block->getBlockVectorNum(), judgement);

    if (!result) return false;
    rewardLanding(block, judgement);
    return true;
}

// A diamond counts; the marker pulses through a long-mode hold, or goes out at once.
void HomeLayer::takePerfectMarker(BlockSprite* block) {
    const float L = block->getLongBlockNum();
    engine::Node* sp1 = block->getChildByName("sp1");
    engine::Node* ding = sp1 ? sp1->getChildByName("ding") : nullptr;
    if (!ding) return;
    if (ding->getTag() == gameplay_tag::kDiamondDing) ++m_diamondCount;
    if (L != 0 && m_isLongMode) {
        // Each pulse lasts 0.06 s, the spacing of their starts, so they follow without overlap: L
        // = 0.5 gives 8 pulses ending at 0.48 s, and the marker hides at 0.5 s. They share the
        // scale read beforehand, so it does not creep upward.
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

// A life, or the run: answers whether play goes on.
bool HomeLayer::takeMiss(engine::Sprite* ball) {
    const Judgement::Miss miss = Judgement::miss(m_isLongMode, m_lives);
    if (miss.takesLife) {
        // Hearts go out from the highest tag down: with 3 lives before the miss the tag is
        // kFirstHeart + 2, with 1 it is kFirstHeart.
        const int before = m_lives--;
        if (auto* heart = getChildByTag<engine::Sprite*>(gameplay_tag::kFirstHeart - 1 + before)) {
            homelayer::setPicture(heart, "rondix/yxy_ic_1.png");
        }
    }
    if (!miss.goesOn) {
        // Cleared first so that onStopGame starts from an unpaused run, the state onZtCallback
        // also calls it in.
        m_isPaused = false;
        onStopGame(nullptr);
    }
    if (!m_isLongMode) {
        // Only the glow falls away; the ball node keeps its place, and onReliveConfirmed puts the
        // glow back on it. The fall takes 1 s, as long as the wait before the revival offer.
        if (engine::Node* glow = ball->getChildByName("mCrosshairAc")) {
            glow->runAction(engine::Spawn::create(engine::JumpBy::create(1.0f, Vec2(0, -2 * winH()), 0, 1),
                                                  engine::ScaleTo::create(1.0f, 0)));
        }
    }
    GameData::getInstance()->playEffect("mp3/error.mp3", false);
    addRedLayer();
    return miss.goesOn;
}

void HomeLayer::rewardLanding(BlockSprite* block, int judgement) {
    const float L = block->getLongBlockNum();
    if (engine::Node* bg = getChildByName("mBg")) {
        // A pulse from the last landing may still be running; it is stopped and the scale reset,
        // so that pulses do not mix.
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
        // The callback runs L seconds later, so it holds its own reference to the block and takes
        // the centre anew, since the block may have moved from worldCentre by then.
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
        // A child of the block, so it uses the block's own coordinates and moves with it, unlike
        // the bursts of landingBurst, which are added to the layer.
        block->addChild(burst);
        if (judgement == 0) {
            engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("game/wf_qiu_2.ExportJson");
            engine::Armature* ring = engine::Armature::create("wf_qiu_2");
            ring->setPosition(centre);
            block->addChild(ring);
            playArmatureAnimation1(ring);
        }
    }
}

// The centre is passed in world space because the bursts become children of the layer and are
// converted here, 400 below it. The block's sp1 is hidden at once, so for a hold this must run at
// its end.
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

// sp6 grows to 1.3 and then 1.7 times its present scale while it fades in and out, 0.425 s in all.
// It stays enlarged but transparent, so a second flash would start from the larger scale.
void HomeLayer::flashSp6(BlockSprite* block) {
    engine::Node* sp6 = block->getChildByName("sp6");
    if (!sp6) return;
    const float s = sp6->getScale();
    sp6->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(0.075f, 1.3f * s), engine::ScaleTo::create(0.35f, 1.7f * s)),
        engine::Sequence::create(engine::FadeIn::create(0.075f), engine::FadeOut::create(0.35f))));
}

// The judgement doubles as the index into kNames, so the order of the names must match its values.
// The three verdicts are hidden first so that a quick new one replaces the old; a value outside 0
// to 2 leaves them hidden.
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
    // The count takes 0.5 s to come and go, and a landing within that time would find it half
    // faded, so its actions, opacity and scale are reset.
    label->stopAllActions();
    label->setOpacity(0);
    label->setScale(1);
    label->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::FadeIn::create(0.25f), engine::FadeOut::create(0.25f)),
        engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.1f), engine::ScaleTo::create(0.25f, 1.0f))));
    if (engine::Node* sign = label->getChildByName("mCoutX")) {
        // Placed after setString, since the label's height can change with its text. The sign is
        // anchored at its right edge, which puts it 10 to the left of the digits.
        sign->setPosition(-10, label->getContentSize().height / 2 - 5);
        sign->stopAllActions();
        sign->setOpacity(0);
        sign->runAction(engine::Sequence::create(engine::FadeIn::create(0.25f), engine::FadeOut::create(0.25f)));
    }
}

// Builds a verdict hidden, for onBlockArmature to show; name must be one of its kNames. Only great
// and perfect get the streak count, which is why a miss returns early.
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

// The first call only builds the bar, the stars and the score; it awards nothing. Later calls find
// the bar by name and update it. m_passedCount must be raised before the call.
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
            // The stars stand at thirds of a length of 418: i = 1 is about 139 from the left end
            // at at.x - 209, and i = 3 falls on the right end. The cast keeps i / 3 from being cut
            // to 0.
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

    const float g = Judgement::progress(m_passedCount, m_blockCount, m_progressFull);
    const int newStar = Judgement::newStar(m_starCount, g, m_progressFull);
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

// A call that finds no Red only builds the covers, fully transparent, so one call must come before
// the first miss for that miss to flash. A flash lasts 0.3 + 0.4 + 0.3 = 1 s.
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
                // The glow's position is measured from the ball's lower left corner, hence the
                // half size taken off: a ball 100 wide at x = 360 with its glow at 58 puts Posui
                // at 368.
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
