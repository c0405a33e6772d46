// What a paused run shows while it waits for the touch that resumes it: a ring pulsing around the ball and
// a localised "Touch to continue" on a plate beneath. The run adds it when it stands still after the pause
// panel, a revival or a return from the background, and takes it away at the touch.
//
// Lifetime: an engine node (create() answers it autoreleased). Main thread only.
#pragma once

#include "engine/scene/Node.h"

class ResumePrompt : public engine::Node {
public:
    /// `ball` is the ball's centre in the parent's space; the text is kept within `areaWidth`.
    static ResumePrompt* create(const engine::Vec2& ball, float areaWidth);

private:
    ResumePrompt() = default;
    bool initAt(const engine::Vec2& ball, float areaWidth);
};
