// Builds pieces of the game's screens for the gallery the way the game lays them out: backgrounds,
// a pillar (block) with its six nine-slice layers and "ding", markers, judgement pop-ups and the ball.
// Every node is autoreleased and added to the given parent. Main thread only.
#pragma once

#include <string>

#include "engine/base/Math.h"

namespace engine {
class Armature;
class Node;
class Sprite;
}  // namespace engine

class Stage {
public:
    static constexpr float BASE_Y = 0.4f * 1280;  // the landing line

    /// The picture centred on the screen.
    static engine::Sprite* background(engine::Node* parent, const std::string& picture);
    /// The gameplay background of theme 1, 2 or 7.
    static engine::Sprite* gameBackground(engine::Node* parent, int theme);

    /// A block at (x, BASE_Y) with its pillar layers at scale r, posed as after its flight: the body
    /// shown, the fading layers gone, the flash layers at opacity 0. Its "ding" hangs on the body's top.
    static engine::Node* pillar(engine::Node* parent, int theme, float x, float r);
    /// The layers of the landing (Part of the judgement): pulses, the flash of the top burst layer, the
    /// spark particles and, for a perfect landing, the flare armature.
    static void land(engine::Node* block, bool perfect);
    /// The top of the block's pillar, in the block's space.
    static engine::Vec2 blockCentre(engine::Node* block);

    /// Loads the armature file and adds the armature to `parent` at `position`, playing "Animation1".
    static engine::Armature* armature(engine::Node* parent, const std::string& file, const std::string& name,
                                      const engine::Vec2& position, int z = 0);
    /// A star (or, with `star` false, a diamond) marker on the pillar's "ding", as the spawner places them.
    static engine::Armature* marker(engine::Node* block, bool star);
    /// The judgement pop-up of `judgement` (0 perfect, 1 great, 2 miss) at (W / 2, H - 220), played as
    /// on a landing, with the streak count under perfect and great.
    static engine::Armature* judgement(engine::Node* parent, int judgement, int streak);
};
