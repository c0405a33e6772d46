// A demo and test player for the desktop host: after every frame it reads the scene graph (the ball
// "mCrosshair", the pillars under "mMoveBgNode" and their public fields) and injects the touches a person
// would, through the view, so that every landing is perfect. It holds one finger down from the first
// press and drags it; the game cannot tell it from a player. With reaction noise it plays like a person
// instead: its finger follows the perfect one late, by a lag drawn afresh for every pillar. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <utility>

#include "engine/base/Math.h"

namespace engine {
class GLView;
class Node;
class Sprite;
}  // namespace engine

class BlockSprite;

class Autoplay {
public:
    /// `view` must outlive the player.
    explicit Autoplay(engine::GLView* view) : m_view(view) {}
    ~Autoplay();

    /// One look at the scene and at most one touch event; call after each frame. Does nothing while off.
    void tick();
    /// Off lifts the finger; a person (or a script) can then play on from where autoplay left.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    /// Lifts the finger if it is down.
    void release();
    bool isPressed() const { return m_pressed; }
    /// Plays like a person whose reactions are `milliseconds` late, give or take as much: each pillar's lag
    /// is drawn from 0 to twice that (uniformly, from a generator of its own seeded with `seed`, so a run
    /// can be played again). 0 plays perfectly.
    void setReactionNoise(int milliseconds, uint32_t seed);

    /// The most the finger moves in one frame, in design units (a quick flick, not a teleport).
    static constexpr float kMaxStep = 80.0f;
    /// The touch id, apart from the mouse's so a person can still click the window.
    static constexpr int kTouchId = 77;

    /// The block the ball comes down on next: the oldest one not yet judged, skipping the ones a
    /// revival has hidden. Null when there is none.
    static BlockSprite* targetBlock(engine::Node* blockHolder);
    /// The judgement's reference points, as the gameplay layer takes them (world x).
    static float blockReference(const BlockSprite* block);
    static float ballReference(const engine::Sprite* ball);

private:
    /// Where the noisy finger is now: the perfect one's place `lag` seconds ago.
    float laggedX(double now, int target);

    engine::GLView* m_view;
    bool m_enabled = true;
    bool m_pressed = false;
    engine::Vec2 m_finger;
    // The perfect finger's x (what the plain autoplay does) and, with noise, its recent history.
    float m_ideal = 0.0f;
    int m_noiseMs = 0;
    std::mt19937 m_random;
    std::deque<std::pair<double, float>> m_history;
    int m_lagTarget = -1;
    double m_lag = 0.0;
    double m_clock = 0.0;
};
