/*
 * Turns a beatmap into a finished stereo mix. The parser fills two lists of timed blocks, each
 * block becomes a NoteEvent, and one Synthesizer adds every sounding note into the output buffer,
 * followed by the drums. Only then do reverb, level, limiter and fade work on the whole mix, so
 * anything that adds sound has to come before them. Times come from the tempo: a beatmap unit
 * lasts half a beat, 30 / bpm seconds.
 */
#include "SongRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BeatmapSource.h"
#include "Limiter.h"
#include "Pitch.h"
#include "Reverb.h"
#include "SongSound.h"
#include "Synthesizer.h"
#include "data/BeatmapParser.h"

namespace {

// Owns the blocks that the parser puts in both lists: the destructor releases them on every way
// out, including early returns. Pass it by reference, because a copy would release the same
// pointers again.
struct Tracks {
    std::vector<BlockAttribute*> main;
    std::vector<BlockAttribute*> second;
    float mainUnits = 0.0f;
    float secondUnits = 0.0f;
    ~Tracks() {
        releaseBlockList(main);
        releaseBlockList(second);
    }
};

// The tempo is tested first because it is the divisor. At 120 bpm a unit lasts 30 / 120 = 0.25 s.
bool readTracks(const std::string& json, int bpm, Tracks& tracks) {
    if (bpm <= 0) return false;
    return parseBeatmapTracks(json, 30.0f / static_cast<float>(bpm), tracks.main, tracks.second, &tracks.mainUnits,
                              &tracks.secondUnits);
}

// The pitch can come out negative for a block that has no note to play, so callers test `midi`
// before they use the event.
NoteEvent eventOf(const BlockAttribute& block, float velocity, float pan) {
    NoteEvent e;
    e.start = block.getBlockTime();
    e.duration = block.getBlockLengthTime();
    e.midi = midiOfNoteName(block.getBlockStr());
    e.velocity = velocity;
    e.pan = pan;
    return e;
}

void play(Synthesizer& synth, StereoBuffer& out, SongSound::Voice voice, const NoteEvent& note) {
    using Voice = SongSound::Voice;
    switch (voice) {
        case Voice::Saw:
            return synth.lead(out, note, false);
        case Voice::Hollow:
            return synth.lead(out, note, true);
        case Voice::Piano:
            return synth.piano(out, note);
        // The decay is 60% of the note's length, held between 0.12 and 0.9 s: a 0.5 s note gives
        // 0.3, a 0.1 s note is raised to 0.12 and a 2 s note is cut to 0.9.
        case Voice::Bell:
            // a bell rings on past a short note; its fall follows the note's length
            return synth.bell(out, note.start, frequencyOfMidi(note.midi), std::clamp(note.duration * 0.6, 0.12, 0.9),
                              note.velocity * 0.7f, note.pan);
        case Voice::Pluck:
            return synth.pluck(out, note);
        case Voice::Pad:
            return synth.pad(out, note);
    }
}

// Builds the drum from a long noise burst for the rattle and a 50 ms falling sine for the body.
void snare(Synthesizer& synth, StereoBuffer& out, double t, float gain) {
    synth.hat(out, t, gain, 0.09);
    synth.sweep(out, t, 0.05, 240.0, 170.0, gain * 0.6f, 0);
}

// One bar's drums; `k` counts beats from the song's start.
void addBeat(Synthesizer& synth, StereoBuffer& out, double seconds, int bpm, int beatsPerBar, SongSound::Drums drums,
             float gain) {
    using Drums = SongSound::Drums;
    if (drums == Drums::None) return;
    const double beat = 60.0 / bpm;
    // Each time is computed from k, so rounding does not build up over a long song. The small
    // margin keeps a beat off the very end: at 120 bpm and 16 s the last k is 31, at 15.5 s.
    // `beatsPerBar` must not be zero, as it divides k below.
    for (int k = 0; k * beat < seconds - 1e-6; ++k) {
        const double t = k * beat;
        const int inBar = k % beatsPerBar;
        switch (drums) {
            case Drums::Pulse:  // a kick on the bar, soft hats on the beats
                if (inBar == 0) synth.kick(out, t, 0.36f * gain);
                synth.hat(out, t, (inBar == 0 ? 0.12f : 0.08f) * gain);
                break;
            case Drums::Backbeat:  // kick on 1 and 3, snare on 2 and 4, eighth hats
                if (inBar % 2 == 0) synth.kick(out, t, 0.4f * gain);
                if (inBar % 2 == 1) snare(synth, out, t, 0.2f * gain);
                synth.hat(out, t, 0.07f * gain, 0.02);
                synth.hat(out, t + beat / 2, 0.05f * gain, 0.015);
                break;
            case Drums::Four:  // a kick on every beat, open hats off the beat
                synth.kick(out, t, (inBar == 0 ? 0.42f : 0.32f) * gain);
                synth.hat(out, t + beat / 2, 0.09f * gain, 0.06);
                break;
            case Drums::Waltz:  // oom-pah-pah
                if (inBar == 0)
                    synth.kick(out, t, 0.34f * gain);
                else
                    synth.hat(out, t, 0.09f * gain, 0.04);
                break;
            case Drums::Shuffle:  // swung hats: long-short pairs, kick on the bar and its middle
                // The middle kick exists only in bars of four; other meters get the first beat
                // alone.
                if (inBar == 0 || (beatsPerBar == 4 && inBar == 2)) synth.kick(out, t, 0.34f * gain);
                synth.hat(out, t, 0.08f * gain, 0.03);
                // The second hat falls two thirds into the beat, 0.33 s after the first at 90...
                // bpm counts aside, always twice as far from its own beat as from the next.
                synth.hat(out, t + beat * 2 / 3, 0.05f * gain, 0.015);
                break;
            case Drums::March:  // kick on the bar, snare on every other beat, a roll into the next bar
                if (inBar == 0) synth.kick(out, t, 0.4f * gain);
                if (inBar % 2 == 1) snare(synth, out, t, 0.16f * gain);
                // In a bar of four, the last beat has its own snare and then these two strokes; in
                // a bar of three it has only these two, since its index, 2, is even.
                if (inBar == beatsPerBar - 1) {
                    snare(synth, out, t + beat / 2, 0.1f * gain);
                    snare(synth, out, t + beat * 3 / 4, 0.12f * gain);
                }
                break;
            case Drums::None:
                break;
        }
    }
}

}  // namespace

// The longer track decides: 64 and 60 units at 120 bpm give 0.25 * 64 = 16 s. `seconds` is left
// untouched on failure.
bool SongRenderer::beatmapSeconds(const std::string& json, int bpm, double* seconds) {
    Tracks tracks;
    if (!readTracks(json, bpm, tracks)) return false;
    *seconds = 30.0 / bpm * std::max(tracks.mainUnits, tracks.secondUnits);
    return true;
}

bool SongRenderer::render(const std::string& json, int bpm, int songType, StereoBuffer* out, std::string* error) {
    Tracks tracks;
    if (!readTracks(json, bpm, tracks)) {
        if (error) *error = bpm <= 0 ? "the tempo must be positive" : "the beatmap does not parse";
        return false;
    }
    // The buffer also holds the half-beat tail: 16 s at 120 bpm becomes 16.25 s, or 716625 frames.
    const double seconds = 30.0 / bpm * std::max(tracks.mainUnits, tracks.secondUnits);
    *out = StereoBuffer(static_cast<size_t>(std::ceil((seconds + tailSeconds(bpm)) * kSampleRate)));
    SongSound sound;
    if (!SongSound::fromSource(json, songType, &sound, error)) return false;
    Synthesizer synth;

    for (const BlockAttribute* block : tracks.main) {
        NoteEvent note = eventOf(*block, sound.leadGain, sound.leadPan);
        // Skipping a silent block shifts nothing, because each block carries its own start time.
        if (note.midi < 0) continue;
        if (songType == 5 && block->getBlockLength() > 1.0f) {
            // a held block: a pad holds the note, and a soft stroke of the lead voice gives it a start you hear
            synth.pad(*out, note);
            note.velocity = 0.35f * sound.leadGain;
        }
        play(synth, *out, sound.lead, note);
    }
    for (const BlockAttribute* block : tracks.second) {
        NoteEvent note = eventOf(*block, sound.accompanimentGain, sound.accompanimentPan);
        if (note.midi < 0) continue;
        // Twelve semitones make an octave, so -1 moves 60 to 48. The shift follows the test above,
        // which has to see the unshifted pitch.
        note.midi += 12 * sound.accompanimentOctave;
        play(synth, *out, sound.accompaniment, note);
    }
    addBeat(synth, *out, seconds, bpm, beatsPerBarOf(json), sound.drums, sound.drumGain);

    // Reverb comes first so that its sound counts towards the measured level. The limiter follows
    // the level change, which can raise peaks, and the fade covers the tail reserved in the
    // buffer.
    Reverb::apply(*out, sound.reverb);
    Limiter::normaliseRms(*out, -16.0);
    Limiter::limit(*out, -1.0);
    Limiter::fadeOut(*out, tailSeconds(bpm));
    return true;
}
