// Plays timed MIDI events through a General MIDI SoundFont (FluidSynth) into a stereo buffer. The synth's
// own reverb and chorus stay off: the room is added afterwards for the whole mix, and a dry render
// repeats bit for bit.
#pragma once

#include <string>
#include <vector>

#include "StereoBuffer.h"

struct MidiEvent {
    enum class Kind { NoteOn, NoteOff, Program, Control };
    /// A NoteOn at `seconds` is heard then: it is struck early by the time its sample takes to speak.
    double seconds = 0.0;
    Kind kind = Kind::NoteOn;
    int channel = 0;
    int a = 0;  // key, program, or controller number
    int b = 0;  // velocity, bank, or controller value
    /// How far a NoteOn may be moved earlier to make up for its sample's slow start.
    double earliest = 0.05;
};

class SoundFontRenderer {
public:
    /// The SoundFont the build found (Debian's FluidR3 General MIDI set).
    static std::string defaultSoundFont();
    /// Renders `events` (any order) into `frames` frames; false with `error` set when the SoundFont cannot
    /// be loaded. Events take effect within one 64-frame block of their time; a struck note's onset (its
    /// strongest rise in brightness) falls on its time, as each (instrument, key, velocity) is first played
    /// alone to learn how late it speaks.
    static bool render(const std::string& soundFont, std::vector<MidiEvent> events, size_t frames, StereoBuffer* out,
                       std::string* error);
};
