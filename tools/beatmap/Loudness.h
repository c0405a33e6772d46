// Integrated loudness after EBU R128 (libebur128), and the gain that brings a mix to a target, so every
// song plays at one level.
#pragma once

#include "StereoBuffer.h"

class Loudness {
public:
    /// Integrated loudness in LUFS; -inf for silence.
    static double integrated(const StereoBuffer& buffer);
    /// Scales the buffer so its integrated loudness is `lufs`, then keeps its peaks under `ceilingDb` with
    /// the limiter, correcting twice for what the limiter took.
    static void normalise(StereoBuffer& buffer, double lufs, double ceilingDb);
};
