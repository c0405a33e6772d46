// A demo and test player for the desktop host: after every frame it reads the scene graph (the ball
// "mCrosshair", the pillars under "mMoveBgNode" and their public fields) and injects the touches a person
// would, through the view, so that every landing is perfect. It holds one finger down from the first
// press and drags it; the game cannot tell it from a player. Main thread only.
#pragma once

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
    engine::GLView* m_view;
    bool m_enabled = true;
    bool m_pressed = false;
    engine::Vec2 m_finger;
};
