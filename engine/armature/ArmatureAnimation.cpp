/*
 * Turns the keyframes of a movement into bone poses as time passes. play chooses a movement and
 * poses its first frame, update moves m_frame on, and both go through gotoFrame, which samples
 * each bone's track and combines it with the rest pose. fire reports the start, each update that
 * wraps round, and the end, after the new pose is in place.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <cmath>

#include "engine/armature/AnimationData.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"

namespace engine {

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

/// The keyframe values of a track at `frame`: held before the first and after the last keyframe.
KeyFrame sample(const std::vector<KeyFrame>& track, float frame) {
    // The track must not be empty, which gotoFrame checks before calling.
    if (frame <= static_cast<float>(track.front().frame)) return track.front();
    for (size_t i = 0; i + 1 < track.size(); ++i) {
        const KeyFrame& a = track[i];
        const KeyFrame& b = track[i + 1];
        // Stops at the first keyframe later than the wanted frame. As the track is sorted, a.frame
        // <= frame < b.frame then holds, and the division below cannot be by zero.
        if (frame >= static_cast<float>(b.frame)) continue;
        // The earlier keyframe's ease shapes the interval. Between keys at 10 and 20, frame 15 is
        // 0.5 of the way; QUAD_IN makes that 0.25, so an x going from 0 to 40 is at 10.
        float t =
            AnimationData::ease(a.ease, (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame));
        KeyFrame out = a;
        out.x = lerp(a.x, b.x, t);
        out.y = lerp(a.y, b.y, t);
        out.rotation = lerp(a.rotation, b.rotation, t);
        out.scaleX = lerp(a.scaleX, b.scaleX, t);
        out.scaleY = lerp(a.scaleY, b.scaleY, t);
        out.opacity = lerp(a.opacity, b.opacity, t);
        return out;  // the display switches at keyframes only
    }
    return track.back();
}
}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature, const AnimationData* data)
    : m_armature(armature), m_data(data) {}

void ArmatureAnimation::play(const std::string& name, int /*durationTo*/, int loop) {
    const MovementData* movement = m_data ? m_data->getMovement(name) : nullptr;
    // An unknown name returns before any state changes, so a movement already playing carries on.
    if (!movement) {
        log("ArmatureAnimation: armature \"%s\" has no movement \"%s\"", m_armature->getArmatureName().c_str(),
            name.c_str());
        return;
    }
    m_movement = movement;
    m_movementName = name;
    // A negative loop uses the movement's own setting, 0 plays it once and a positive number
    // repeats it.
    m_loop = loop < 0 ? movement->loop : loop > 0;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    gotoFrame(0);
    fire(MovementEventType::START);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    if (!m_data || index < 0 || index >= static_cast<int>(m_data->getMovementCount())) {
        log("ArmatureAnimation: armature \"%s\" has no movement number %d", m_armature->getArmatureName().c_str(),
            index);
        return;
    }
    play(m_data->getMovementNames()[static_cast<size_t>(index)], durationTo, loop);
}

void ArmatureAnimation::stop() {
    // The bones keep their current pose, and neither m_complete nor the callback is touched.
    m_playing = false;
}

void ArmatureAnimation::update(float dt) {
    if (!m_movement || !m_playing || m_paused) return;
    float duration = static_cast<float>(m_movement->duration);
    // At 24 frames per second and a speed of 2, a quarter of a second moves on by 12 frames.
    float frame = m_frame + dt * m_movement->fps * m_speedScale;
    if (frame < duration) {
        gotoFrame(frame);
        return;
    }
    // A looping movement of zero length ends below like one that plays once, since fmod by 0 gives
    // no number.
    if (m_loop && duration > 0) {
        // Keeps the overshoot, so frame 65 of 60 goes on at 5. A step that spans several rounds
        // still fires a single event.
        gotoFrame(std::fmod(frame, duration));
        fire(MovementEventType::LOOP_COMPLETE);
        return;
    }
    gotoFrame(duration);
    // Both flags are set before the event, because the callback may call play, and setting them
    // afterwards would halt the new movement.
    m_playing = false;
    m_complete = true;
    fire(MovementEventType::COMPLETE);
}

void ArmatureAnimation::gotoFrame(float frame) {
    m_frame = frame;
    if (!m_movement) return;
    const ArmatureData* data = m_armature->getArmatureData();
    if (!data) return;
    for (const BoneData& rest : data->bones) {
        Bone* bone = m_armature->getBone(rest.name);
        if (!bone) continue;
        auto track = m_movement->tracks.find(rest.name);
        // A bone this movement does not animate goes back to its rest pose and first display, so
        // nothing remains from the movement before.
        if (track == m_movement->tracks.end() || track->second.empty()) {
            bone->setPosition(rest.x, rest.y);
            bone->setScale(rest.scaleX, rest.scaleY);
            bone->setRotation(rest.rotation);
            bone->setOpacity(static_cast<uint8_t>(rest.opacity));
            bone->changeDisplayWithIndex(0);
            continue;
        }
        KeyFrame k = sample(track->second, frame);
        // Offsets are added and scales multiplied: rest x 30 with key x 5 gives 35, rest scale 2
        // with key scale 0.5 gives 1. Opacity is absolute and replaces the rest value.
        bone->setPosition(rest.x + k.x, rest.y + k.y);
        bone->setScale(rest.scaleX * k.scaleX, rest.scaleY * k.scaleY);
        bone->setRotation(rest.rotation + k.rotation);
        // Overshooting eases (backOut) pass the keyframed range; clamp so the byte cannot wrap.
        bone->setOpacity(static_cast<uint8_t>(std::lround(clampf(k.opacity, 0.0f, 255.0f))));
        bone->changeDisplayWithIndex(k.display);
    }
}

void ArmatureAnimation::fire(MovementEventType type) {
    if (!m_callback) return;
    // The callback may remove the armature: keep it alive until the frame ends.
    m_armature->retain();
    m_armature->autorelease();
    MovementEventCallback callback = m_callback;  // and may replace itself
    callback(m_armature, type, m_movementName);
}

}  // namespace engine
