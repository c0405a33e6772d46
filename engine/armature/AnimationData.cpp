/*
 * Keeps movements by name next to a list of their names in the order added, and bends a linear
 * fraction into an eased one.
 */
#include "engine/armature/AnimationData.h"

#include <cmath>

namespace engine {

const MovementData* AnimationData::getMovement(const std::string& name) const {
    auto it = m_movements.find(name);
    return it == m_movements.end() ? nullptr : &it->second;
}

void AnimationData::addMovement(MovementData movement) {
    // A repeated name replaces the movement but keeps its place in the list, so indexes do not
    // shift.
    if (!m_movements.count(movement.name)) m_names.push_back(movement.name);
    std::string name = movement.name;
    m_movements[name] = std::move(movement);
}

float AnimationData::ease(TweenEase ease, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    switch (ease) {
        case TweenEase::NONE:
            // Holds the earlier keyframe until the next one is reached.
            return 0;
        case TweenEase::LINEAR:
            return t;
        case TweenEase::QUAD_IN:
            return t * t;
        case TweenEase::QUAD_OUT:
            return t * (2 - t);
        case TweenEase::QUAD_IN_OUT:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case TweenEase::SINE_OUT:
            return std::sin(t * 1.5707963f);
        case TweenEase::BACK_OUT: {
            const float s = 1.70158f;
            float u = t - 1;
            // Rises above 1 before settling there: t = 0.5 gives about 1.088, so blended values
            // can pass the later keyframe.
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

}  // namespace engine
