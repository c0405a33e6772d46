#include "SoundEffects.h"

#include <cmath>

#include "Limiter.h"
#include "Pitch.h"
#include "Reverb.h"
#include "Synthesizer.h"

namespace {

StereoBuffer ofSeconds(double seconds) {
    return StereoBuffer(static_cast<size_t>(seconds * kSampleRate));
}

double hz(const char* note) {
    return frequencyOfMidi(midiOfNoteName(note));
}

}  // namespace

const std::vector<std::string>& SoundEffects::names() {
    static const std::vector<std::string> kNames = {
        "mp3/btn.mp3",  "mp3/baoxiang.mp3", "mp3/daojishi1.mp3", "mp3/daojishi5.mp3", "mp3/error.mp3",
        "mp3/gold.mp3", "mp3/gssh.mp3",     "mp3/gsxx.mp3",      "over/che.mp3",      "over/che2.mp3"};
    return kNames;
}

bool SoundEffects::render(const std::string& name, StereoBuffer* out) {
    Synthesizer s;
    float wet = 0.15f;
    if (name == "mp3/btn.mp3") {
        // a click: one short, soft blip, done in 60 ms
        *out = ofSeconds(0.06);
        s.sweep(*out, 0.0, 0.045, 2200.0, 1300.0, 0.6f, 0);
        s.bell(*out, 0.0, 1750.0, 0.01, 0.4f, 0.0f);
        wet = 0.0f;
    } else if (name == "mp3/baoxiang.mp3") {
        // a chest opens: a rising breath, then a sparkling C major arpeggio
        *out = ofSeconds(1.5);
        s.whoosh(*out, 0.0, 0.4, true, 0.5f);
        const char* notes[] = {"c6", "e6", "g6", "c7", "e7", "g6", "c7"};
        for (int i = 0; i < 7; ++i) {
            s.bell(*out, 0.25 + 0.08 * i, hz(notes[i]), i < 4 ? 0.35 : 0.2, i < 4 ? 0.5f : 0.25f, i % 2 ? 0.3f : -0.3f);
        }
        wet = 0.3f;
    } else if (name == "mp3/daojishi1.mp3") {
        *out = ofSeconds(0.18);
        s.bell(*out, 0.0, hz("a5"), 0.035, 0.8f, 0.0f);
        s.sweep(*out, 0.0, 0.05, 1100.0, 800.0, 0.25f, 0);
    } else if (name == "mp3/daojishi5.mp3") {
        // the last tick: higher and ringing, so the end of the count is unmistakable
        *out = ofSeconds(0.7);
        s.bell(*out, 0.0, hz("a6"), 0.22, 0.8f, 0.0f);
        s.bell(*out, 0.0, hz("a5"), 0.15, 0.4f, 0.0f);
    } else if (name == "mp3/error.mp3") {
        // two soft falling tones: unmistakable without being harsh
        *out = ofSeconds(0.5);
        s.sweep(*out, 0.0, 0.18, hz("e4"), hz("d4"), 0.5f, 1);
        s.sweep(*out, 0.2, 0.26, hz("b3"), hz("a3"), 0.5f, 1);
    } else if (name == "mp3/gold.mp3") {
        // coins as bright bells
        *out = ofSeconds(0.7);
        s.bell(*out, 0.0, hz("b6"), 0.16, 0.6f, -0.2f);
        s.bell(*out, 0.07, hz("e7"), 0.2, 0.6f, 0.2f);
        s.bell(*out, 0.14, hz("b6") * 1.5, 0.1, 0.25f, 0.0f);
    } else if (name == "mp3/gssh.mp3") {
        // fanfare: a rising major arpeggio landing on a held octave over its chord
        *out = ofSeconds(1.6);
        const char* notes[] = {"c5", "e5", "g5"};
        for (int i = 0; i < 3; ++i)
            s.lead(*out, NoteEvent{0.12 * i, 0.11, double(midiOfNoteName(notes[i])), 0.6f, 0.0f}, true);
        s.lead(*out, NoteEvent{0.36, 0.7, double(midiOfNoteName("c6")), 0.65f, 0.0f}, true);
        for (const char* n : {"c4", "e4", "g4"})
            s.pad(*out, NoteEvent{0.36, 0.6, double(midiOfNoteName(n)), 0.3f, -0.2f});
        s.bell(*out, 0.36, hz("c7"), 0.3, 0.2f, 0.3f);
        wet = 0.25f;
    } else if (name == "mp3/gsxx.mp3") {
        // a star: a bright ting with a glint running up behind it
        *out = ofSeconds(0.9);
        s.bell(*out, 0.0, hz("e6"), 0.25, 0.6f, 0.0f);
        s.bell(*out, 0.05, hz("b6"), 0.22, 0.4f, 0.25f);
        s.sweep(*out, 0.0, 0.25, 2000.0, 5200.0, 0.08f, 0);
        wet = 0.25f;
    } else if (name == "over/che.mp3") {
        *out = ofSeconds(0.5);
        s.whoosh(*out, 0.0, 0.45, true, 0.7f);
    } else if (name == "over/che2.mp3") {
        *out = ofSeconds(0.65);
        s.whoosh(*out, 0.0, 0.5, false, 0.7f);
        s.kick(*out, 0.42, 0.35f);
    } else {
        return false;
    }
    if (wet > 0.0f) Reverb::apply(*out, wet);
    Limiter::normalisePeak(*out, kPeakDb);
    Limiter::capLoudness(*out, kLoudestRmsDb);
    Limiter::fadeOut(*out, 0.01);
    return true;
}
