// HomeLayer: the frame update. The run clock advances, landed pillars scroll away, new ones are spawned
// ahead of their beat, and the end of the song is found.
#include <algorithm>

#include "data/BlockAttribute.h"
#include "engine/platform/Director.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/HomeLayer.h"
#include "gameplay/HomeLayerShared.h"

using engine::Vec2;
using homelayer::kUpdateKey;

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

    // A replay counts its clock in the frames it was played at, whatever the director's are now.
    m_clock.advance(dt,
                    m_replay ? m_replay->getFrameInterval() : engine::Director::getInstance()->getAnimationInterval());
    m_songTime = static_cast<float>(m_clock.seconds());
    // Landings come before scrolling and spawning, in the first frame whose clock reaches their beat: a
    // landing that halts the run ends this frame's work.
    handleDueLandings();
    if (m_isStopped) return;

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
        showSongComplete();
        ball->runAction(engine::Spawn::create(engine::JumpTo::create(1.5f, Vec2(W / 2, 0.7f * H), 0.1f * H, 1),
                                              engine::ScaleTo::create(1.5f, 0)));
    }
    if (m_blocks.empty() && !m_isStopped) {
        unschedule(kUpdateKey);
        releaseClock();
        m_isStopped = true;
        onGameOver(0);
    }
}

void HomeLayer::updateBg(float dx) {
    if (engine::Node* holder = getChildByName("mMoveBgNode")) holder->setPositionX(holder->getPositionX() - 0.5f * dx);
}
