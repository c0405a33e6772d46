#include "host/desktop/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/HomeLayer.h"

namespace {

// The ball gains 1.25 dx on the screen and the pillars move -0.625 dx under it (the drag rule).
constexpr float kRelativeGain = 1.25f + 0.625f;

engine::Node* findHomeLayer(engine::Node* node) {
    if (!node) return nullptr;
    if (dynamic_cast<HomeLayer*>(node)) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findHomeLayer(child)) return found;
    }
    return nullptr;
}

}  // namespace

Autoplay::~Autoplay() {
    release();
}

void Autoplay::release() {
    if (!m_pressed) return;
    m_pressed = false;
    m_view->handleTouchEnd(kTouchId, m_finger);
}

BlockSprite* Autoplay::targetBlock(engine::Node* blockHolder) {
    BlockSprite* best = nullptr;
    for (engine::Node* child : blockHolder->getChildren()) {
        auto* block = dynamic_cast<BlockSprite*>(child);
        if (!block || block->getIsHit() != 0) continue;
        if (!block->isVisible() && block->getBlockStartMove()) continue;
        if (!best || block->getBlockVectorNum() < best->getBlockVectorNum()) best = block;
    }
    return best;
}

float Autoplay::blockReference(const BlockSprite* block) {
    return block->convertToWorldSpace(engine::Vec2::ZERO).x + block->getContentSize().width * 0.5f;
}

float Autoplay::ballReference(const engine::Sprite* ball) {
    return ball->convertToWorldSpace(engine::Vec2::ZERO).x + ball->getContentSize().width * 0.25f;
}

void Autoplay::setEnabled(bool on) {
    m_enabled = on;
    if (!on) release();
}

void Autoplay::tick() {
    if (!m_enabled) return;
    engine::Director* director = engine::Director::getInstance();
    engine::Node* layer = findHomeLayer(director->getRunningScene());
    if (!layer || !layer->isVisible()) {
        release();
        return;
    }
    auto* home = static_cast<HomeLayer*>(layer);
    auto* ball = layer->getChildByName<engine::Sprite*>("mCrosshair");
    engine::Node* holder = layer->getChildByName("mMoveBgNode");
    if (!ball || !holder || home->m_isFinished) {
        release();
        return;
    }
    // It plays like a person watching every frame, also while the run stands still waiting for a touch.
    director->requestFrame();

    const engine::Size size = director->getVisibleSize();
    if (!m_pressed) {
        // Stopped runs refuse touches; pressing then would only be dropped.
        if (home->m_isStopped) return;
        m_finger = engine::Vec2(size.width / 2, size.height / 4);
        m_view->handleTouchBegin(kTouchId, m_finger);
        m_pressed = true;
        return;
    }
    if (home->m_isPaused && !home->m_isStopped) {
        // A paused run (revival, pause panel, back from the background) resumes at a new press.
        release();
        return;
    }
    BlockSprite* target = targetBlock(holder);
    if (!target) return;
    const float error = blockReference(target) - ballReference(ball);
    if (std::abs(error) < 1.0f) return;
    const float step = std::clamp(error / kRelativeGain, -kMaxStep, kMaxStep);
    m_finger.x += step;
    m_view->handleTouchMove(kTouchId, m_finger);
}
