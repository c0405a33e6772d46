// HomeLayer: control and landing. The ball, the drag that steers it, the jump to every beat and the
// landing that judges it.
#include <algorithm>
#include <vector>

#include "data/BlockAttribute.h"
#include "engine/events/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/HomeLayer.h"
#include "gameplay/HomeLayerShared.h"
#include "platform/CPlatformDelegate.h"

using engine::Vec2;
using homelayer::format;
using homelayer::kReliveKey;

// Carries the ball from block to block in time with the song and judges each landing. After
// addCrosshair builds the ball, addCrosshairJump marks the next beat's landing as due and has
// onJumpForBlock draw the flight, while touches shift the ball sideways. handleDueLandings
// compares the song clock with the due landing and hold end, and a landing, or the end of the hold
// it starts, sets up the following jump. m_jumpIndex advances as soon as a jump is set up, so the
// block in flight is m_jumpIndex - 1.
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
        // setTurn keeps the glow near m_glowRestPos, so the rest point must be stored before the
        // first turn.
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
    // The limits test the position before this event's move. With w = 100, a ball at 60 dragged by
    // -40 goes to 10, and the next move event puts it back at 50.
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
    const float beat = m_blockAttributes[m_jumpIndex]->getBlockTime();
    float dt = beat - m_songTime;
    m_jumpTime = dt;
    // A beat the clock has already reached (the end of a hold chained to it) is landed on in this frame;
    // the jump itself then takes no time.
    const float flight = std::max(0.0f, m_jumpTime);
    bool found = onJumpForBlock(ball, flight);
    // The block for this beat may not be spawned yet, so up to three more are requested, with a
    // new search after each. Only a jump that finds its block marks a landing as due.
    for (int tries = 0; !found && tries < 3; ++tries) {
        addNextBlock();
        found = onJumpForBlock(ball, flight);
    }
    if (found) {
        m_landingDue = true;
        m_landingBeat = beat;
        // A jump set up while the run is halted (after a miss) waits for the resume. Pausing the ball
        // when the miss halted it paused nothing if its last jump had just ended on that very frame.
        if (m_isPaused) homelayer::actions()->pauseTarget(ball);
    }
    noteTimeline(3, static_cast<float>(m_jumpIndex), m_jumpTime);
    if (m_observer.onJump) m_observer.onJump(m_jumpIndex, m_jumpTime);
    ++m_jumpIndex;
}

void HomeLayer::handleDueLandings() {
    // Each pass takes one due event; a landing may set up a jump whose beat is already due.
    for (size_t guard = 0; guard <= m_blockAttributes.size() * 2 + 1; ++guard) {
        // For 3 blocks the loop allows 8 passes, enough for a landing and a hold end each. A
        // halting miss sets m_isStopped, and whatever else is due then waits.
        if (m_isStopped) return;
        const bool hold = m_holdDue && m_songTime >= m_holdEnd;
        const bool land = m_landingDue && m_songTime >= m_landingBeat;
        if (hold && (!land || m_holdEnd <= m_landingBeat)) {
            endHold();
        } else if (land) {
            landOnBeat();
        } else {
            return;
        }
    }
}

void HomeLayer::landOnBeat() {
    // Cleared before the judging, which may set up the next jump and raise the flag again;
    // clearing it afterwards would lose that landing.
    m_landingDue = false;
    auto* ball = getChildByName<engine::Sprite*>("mCrosshair");
    if (!m_isLongMode || !ball) {
        isCrosshairJumpBlocks();
        return;
    }
    // Long mode: the ball stays on the line and bounces at the beat, less on a held block.
    float bounce = 100.0f;
    // Looked up before the judging, which may advance m_jumpIndex and make m_jumpIndex - 1 the
    // next block.
    for (BlockSprite* block : m_blocks) {
        if (block->getBlockVectorNum() == m_jumpIndex - 1) {
            if (block->getLongBlockNum() != 0) bounce = 40.0f;
            break;
        }
    }
    isCrosshairJumpBlocks();
    CPlatformDelegate::getInstance()->doShake(20);
    ball->runAction(engine::Sequence::create(engine::MoveBy::create(0.05f, Vec2(0, bounce)),
                                             engine::MoveBy::create(0.2f, Vec2(0, -bounce))));
}

// Does for a held block what isCrosshairJumpBlocks does at once for a plain one, so a hold is
// counted when it ends and not when it is landed on.
void HomeLayer::endHold() {
    m_holdDue = false;
    addCrosshairJump();
    ++m_passedCount;
    addScoredLable();
}

// Answers false, with no action started, if the block numbered m_jumpIndex is not in m_blocks.
// Outside long mode each path rises to R during D and the drop takes R back, so the ball ends at
// the height it left.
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
    // A quarter of the flight is the drop, up to 0.1 s: dt = 0.2 gives s = 0.05 and D = 0.15, dt =
    // 0.8 gives s = 0.1 and D = 0.7.
    const float s = std::min(0.25f * dt, 0.1f);
    const float D = dt - s;
    // The landing itself is the frame update's (landOnBeat, on the run clock); the actions here only
    // draw the ball's way down to it.

    if (m_isLongMode) {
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

    // 30 / m_songBpm is half a beat in seconds, so n counts half beats: at 120 bpm a flight of 0.5
    // s gives n = 2, and with it A = 130 and R = 130.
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
        ball->runAction(engine::Sequence::create(engine::JumpBy::create(D, Vec2(0, R), A, 1), drop));
    } else if (n < 12.2f) {
        engine::BezierConfig curve;
        curve.endPosition = Vec2(0, R);
        curve.controlPoint_1 = Vec2(0, 2 * A);
        curve.controlPoint_2 = Vec2(0, 1.5f * A);
        ball->runAction(engine::Sequence::create(engine::BezierBy::create(D, curve), drop));
    } else {
        // These actions run side by side and their offsets add up: A/4 + 6 * A/8 = A, plus R - A
        // from the jump, makes R. With A = 400 and R = 220 that is 400 - 180 = 220, which the drop
        // takes back. Changing one share alone would make the ball drift.
        ball->runAction(engine::MoveBy::create(D, Vec2(0, A / 4)));
        for (float k : {0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}) {
            ball->runAction(engine::EaseExponentialOut::create(engine::MoveBy::create(k * D, Vec2(0, A / 8))));
        }
        ball->runAction(engine::JumpBy::create(D, Vec2(0, R - A), A / 2, 1));
        ball->runAction(engine::Sequence::create(engine::DelayTime::create(D), drop));
    }
    return true;
}

bool HomeLayer::isCrosshairJumpBlocks() {
    auto* ball = getChildByName<engine::Sprite*>("mCrosshair");
    // Indexes, not iterators: a landing sets up the next jump, which may spawn blocks into the list.
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        BlockSprite* block = m_blocks[i];
        if (block->getBlockVectorNum() != m_jumpIndex - 1 || block->getIsHit() != 0) continue;
        // A miss paid for with a life comes back true and counts as a landing. A halting one
        // leaves the block unhit and uncounted; onReliveConfirmed counts it if the run is revived.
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
            // L = 0.5 gives k = 8 and seven buzzes, from 0.06 to 0.42 s, with a shake on the four
            // odd ones. A buzz lasts 0.125 s and overlaps the next, hence a separate delayed
            // sequence for each.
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
            // The next jump is set up when the hold ends, on the clock: a chain of held blocks stays on
            // its beats however long it is.
            m_holdDue = true;
            // Taken from the block's own beat, not from m_songTime, so a late frame does not
            // lengthen the hold: beat 10.0 with L = 0.5 ends at 10.5 even if landed on at 10.02.
            m_holdEnd = m_blockAttributes[static_cast<size_t>(block->getBlockVectorNum())]->getBlockTime() + L;
            return true;
        }
        addCrosshairJump();
        ++m_passedCount;
        addScoredLable();
        return true;
    }
    // Reached after a halting miss too, so the next jump is already set up when the run is
    // revived.
    addCrosshairJump();
    return false;
}

// Each turn ends by starting the next through its own action, so stopAllActions on the glow ends
// the wander until setTurn is called again.
void HomeLayer::setTurn(engine::Node* glow) {
    const Vec2 p = glow->getPosition();
    auto draw = [this](float at, float rest) {
        for (int tries = 0; tries < 10; ++tries) {
            // From 15 off the rest point, a step of 8 would reach 23 and is drawn again, while -3
            // is taken. After ten refusals the glow goes straight back to rest.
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
