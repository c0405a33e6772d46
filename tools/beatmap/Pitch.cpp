/*
 * Converts note names to MIDI numbers and MIDI numbers to hertz by plain arithmetic.
 */
#include "Pitch.h"

#include <cmath>

int midiOfNoteName(const std::string& name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (name.size() < 2 || name.size() > 3 || name[0] < 'a' || name[0] > 'g') return -1;
    int semitone = kSemitone[name[0] - 'a'];
    size_t i = 1;
    if (name.size() == 3) {
        if (name[1] == '#') {
            ++semitone;
        } else if (name[1] == 'b') {
            --semitone;
        } else {
            return -1;
        }
        i = 2;
    }
    if (name[i] < '0' || name[i] > '9') return -1;
    // Octave 0 starts at MIDI 12, hence the + 1: c4 gives 12 * 5 + 0 = 60 and bb3 gives 12 * 4 +
    // 10 = 58.
    return 12 * (name[i] - '0' + 1) + semitone;
}

double frequencyOfMidi(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
