// The instrument rack: each call renders one note or hit and adds it into a stereo buffer. Timbres are
// wavetables with envelopes; noise comes from a fixed-seed generator so renders repeat bit for bit.
#pragma once

#include <cstdint>

#include "StereoBuffer.h"
#include "Wavetable.h"

struct NoteEvent {
    double start = 0.0;     // seconds
    double duration = 0.0;  // seconds the key is held
    double midi = 60.0;
    float velocity = 0.8f;
    float pan = 0.0f;  // -1 left .. 1 right
};

class Synthesizer {
public:
    Synthesizer();

    /// Bright lead: detuned saw pair with a closing filter and delayed vibrato (`hollow` leans to odd harmonics).
    void lead(StereoBuffer& out, const NoteEvent& note, bool hollow);
    /// Piano-like: a bright strike that fades into a mellow body; the damper falls at note end.
    void piano(StereoBuffer& out, const NoteEvent& note);
    /// Sustained pad for held notes: three detuned voices, soft attack, long release.
    void pad(StereoBuffer& out, const NoteEvent& note);
    /// Soft plucked keys for accompaniment.
    void pluck(StereoBuffer& out, const NoteEvent& note);
    /// Bell with inharmonic partials; `decay` seconds to fall by 1/e.
    void bell(StereoBuffer& out, double start, double frequency, double decay, float gain, float pan);
    /// Pitch-swept tone for effects; `shape` 0 sine, 1 soft square.
    void sweep(StereoBuffer& out, double start, double duration, double fromHz, double toHz, float gain, int shape);
    /// Band-limited noise rising or falling in brightness: a whoosh.
    void whoosh(StereoBuffer& out, double start, double duration, bool rising, float gain);

    void kick(StereoBuffer& out, double start, float gain);
    void hat(StereoBuffer& out, double start, float gain, double decay = 0.025);

private:
    float noise();

    WavetableSet m_saw;
    WavetableSet m_hollow;
    WavetableSet m_bright;
    WavetableSet m_mellow;
    WavetableSet m_soft;
    uint32_t m_noise = 0x9E3779B9u;
};
