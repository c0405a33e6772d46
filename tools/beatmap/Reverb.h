// A small room: parallel damped comb filters into series all-passes, with the right channel's delays
// spread a little from the left's for width.
#pragma once

#include "StereoBuffer.h"

class Reverb {
public:
    /// Mixes `wet` of the reverberated signal into the buffer, in place.
    static void apply(StereoBuffer& buffer, float wet, float roomSize = 0.78f, float damping = 0.35f);
};
