// Note names of the beatmaps in scientific pitch notation ("c4" is middle C, "f#5", "bb3"), and the
// range the synthesiser plays.
#pragma once

#include <string>

constexpr int kLowestMidi = 36;   // c2
constexpr int kHighestMidi = 96;  // c7

/// MIDI number of a note name, or -1 when the name is not a pitch (rests, hidden blocks, typos).
int midiOfNoteName(const std::string& name);
double frequencyOfMidi(double midi);
