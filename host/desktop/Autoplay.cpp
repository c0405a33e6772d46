#include "host/desktop/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "data/BlockAttribute.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/HomeLayer.h"

namespace {

// The ball gains 1.25 dx on the screen and the pillars move -0.625 dx under it (the drag rule).
constexpr float kRelativeGain = 1.25f + 0.625f;

// Searches depth first and returns the first match. Only nodes that passed the dynamic_cast come
// back, which is what makes the static_cast in tick() valid.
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
    // Cleared before the view is called, so a repeated release sends no second touch end.
    m_pressed = false;
    m_view->handleTouchEnd(kTouchId, m_finger);
}

BlockSprite* Autoplay::targetBlock(engine::Node* blockHolder) {
    BlockSprite* best = nullptr;
    for (engine::Node* child : blockHolder->getChildren()) {
        auto* block = dynamic_cast<BlockSprite*>(child);
        if (!block || block->getIsHit() != 0) continue;
        // Both conditions are needed: a hidden block that has not started moving remains a
        // candidate.
        if (!block->isVisible() && block->getBlockStartMove()) continue;
        if (!best || block->getBlockVectorNum() < best->getBlockVectorNum()) best = block;
    }
    return best;
}

float Autoplay::blockReference(const BlockSprite* block) {
    return block->convertToWorldSpace(engine::Vec2::ZERO).x + block->getContentSize().width * 0.5f;
}

float Autoplay::ballReference(const engine::Sprite* ball) {
    // A quarter of the width, not half as for blocks: a ball 100 wide is judged 25 to the right of
    // its origin.
    return ball->convertToWorldSpace(engine::Vec2::ZERO).x + ball->getContentSize().width * 0.25f;
}

void Autoplay::setReactionNoise(int milliseconds, uint32_t seed) {
    m_noiseMs = std::max(0, milliseconds);
    m_random.seed(seed);
    m_history.clear();
    m_lagTarget = -1;
}

float Autoplay::laggedX(double now, int target) {
    if (target != m_lagTarget) {
        m_lagTarget = target;
        std::uniform_int_distribution<int> lag(0, 2 * m_noiseMs);
        m_lag = lag(m_random) / 1000.0;
    }
    m_history.emplace_back(now, m_ideal);
    // A second of history is more than any lag needs.
    while (m_history.size() > 2 && m_history.front().first < now - 1.0) m_history.pop_front();
    float x = m_history.front().second;
    for (const auto& [time, place] : m_history) {
        if (time > now - m_lag) break;
        x = place;
    }
    return x;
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
        m_ideal = m_finger.x;
        m_history.clear();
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
    if (m_noiseMs > 0) {
        // A person glides to the place where the ball meets the pillar (reckoned from the real finger, which
        // the ball follows) so as to get there as it lands; the real finger replays that glide late, and is
        // short of the place by as much as it moved in the lag.
        const float goal = m_finger.x + error / kRelativeGain;
        const int index = target->getBlockVectorNum();
        const double dt = std::max(1e-3, static_cast<double>(director->getDeltaTime()));
        double left = dt;
        if (index >= 0 && index < static_cast<int>(home->m_blockAttributes.size()))
            left =
                std::max(dt, static_cast<double>(home->m_blockAttributes[static_cast<size_t>(index)]->getBlockTime() -
                                                 home->m_songTime));
        m_ideal += std::clamp(static_cast<float>((goal - m_ideal) * dt / left), -kMaxStep, kMaxStep);
        m_clock += static_cast<double>(director->getDeltaTime());
        const float x = laggedX(m_clock, target->getBlockVectorNum());
        if (std::abs(x - m_finger.x) < 0.01f) return;
        m_finger.x = x;
        m_view->handleTouchMove(kTouchId, m_finger);
        return;
    }
    if (std::abs(error) < 1.0f) return;
    const float step = std::clamp(error / kRelativeGain, -kMaxStep, kMaxStep);
    m_finger.x += step;
    m_view->handleTouchMove(kTouchId, m_finger);
}
