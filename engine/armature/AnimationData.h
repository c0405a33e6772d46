// The movements of one armature, as read from its ".ExportJson" file: keyframe tracks per bone.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

enum class TweenEase { NONE, LINEAR, QUAD_IN, QUAD_OUT, QUAD_IN_OUT, SINE_OUT, BACK_OUT };

/// A keyframe with every field resolved (missing fields were filled in at load time).
struct KeyFrame {
    int frame = 0;
    float x = 0, y = 0, rotation = 0;  // offsets from the rest pose
    float scaleX = 1, scaleY = 1;      // factors of the rest pose
    float opacity = 255;               // absolute
    int display = 0;                   // index into the bone's displays; -1 hides its picture
    TweenEase ease = TweenEase::LINEAR;
};

struct MovementData {
    std::string name;
    float fps = 60;
    int duration = 0;  // frames
    bool loop = false;
    /// Keyframes sorted by frame, per bone name.
    std::map<std::string, std::vector<KeyFrame>> tracks;
};

class AnimationData {
public:
    /// The movement of that name, or nullptr; valid while the data manager keeps the file.
    const MovementData* getMovement(const std::string& name) const;
    /// Movement names in file order.
    const std::vector<std::string>& getMovementNames() const { return m_names; }
    size_t getMovementCount() const { return m_names.size(); }
    void addMovement(MovementData movement);

    /// The eased fraction of the way from one keyframe to the next.
    static float ease(TweenEase ease, float t);

private:
    std::map<std::string, MovementData> m_movements;
    std::vector<std::string> m_names;
};

}  // namespace engine
