// Plays the movements of one armature: advances by time, poses the bones from the keyframe tracks and
// reports start, completion and loop completion. Owned by its Armature, which advances it every frame.
#pragma once

#include <functional>
#include <string>

namespace engine {

class AnimationData;
class Armature;
struct MovementData;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation {
public:
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;

    ArmatureAnimation(Armature* armature, const AnimationData* data);

    /// Starts the movement from its first frame (posed at once). `loop` < 0 uses the file's flag, 0 plays
    /// once, > 0 loops. `durationTo` (a cross-fade in other tools) is accepted and ignored: the first
    /// keyframe applies at once. An unknown name logs one line and changes nothing.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void stop();
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPlaying() const { return m_movement && m_playing && !m_paused; }
    bool isComplete() const { return m_complete; }
    bool isPaused() const { return m_paused; }
    const std::string& getCurrentMovementID() const { return m_movementName; }
    /// The current frame (fractional), from 0 to the movement's duration.
    float getCurrentFrame() const { return m_frame; }
    void setSpeedScale(float scale) { m_speedScale = scale; }
    float getSpeedScale() const { return m_speedScale; }

    /// The movements ("has Animation1": getAnimationData()->getMovement("Animation1") != nullptr).
    const AnimationData* getAnimationData() const { return m_data; }
    /// Called after the poses of the frame are applied; the callback may remove or replay the armature.
    void setMovementEventCallFunc(MovementEventCallback callback) { m_callback = std::move(callback); }

    /// Advances by `dt` seconds (the armature calls this from its update).
    void update(float dt);
    /// Poses every bone for `frame` of the current movement.
    void gotoFrame(float frame);

private:
    void fire(MovementEventType type);

    Armature* m_armature;
    const AnimationData* m_data;
    const MovementData* m_movement = nullptr;
    std::string m_movementName;
    float m_frame = 0;
    float m_speedScale = 1;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_complete = false;
    MovementEventCallback m_callback;
};

}  // namespace engine
