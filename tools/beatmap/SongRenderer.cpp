#include "SongRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BeatmapSource.h"
#include "Limiter.h"
#include "Pitch.h"
#include "Reverb.h"
#include "Synthesizer.h"
#include "data/BeatmapParser.h"

namespace {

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

bool readTracks(const std::string& json, int bpm, Tracks& tracks) {
    if (bpm <= 0) return false;
    return parseBeatmapTracks(json, 30.0f / static_cast<float>(bpm), tracks.main, tracks.second, &tracks.mainUnits,
                              &tracks.secondUnits);
}

NoteEvent eventOf(const BlockAttribute& block, float velocity, float pan) {
    NoteEvent e;
    e.start = block.getBlockTime();
    e.duration = block.getBlockLengthTime();
    e.midi = midiOfNoteName(block.getBlockStr());
    e.velocity = velocity;
    e.pan = pan;
    return e;
}

void addBeat(Synthesizer& synth, StereoBuffer& out, double seconds, int bpm, int beatsPerBar, int songType) {
    const double beat = 60.0 / bpm;
    const bool lively = songType == 1 || songType == 2;
    for (int k = 0; k * beat < seconds - 1e-6; ++k) {
        const double t = k * beat;
        const int inBar = k % beatsPerBar;
        if (inBar == 0) synth.kick(out, t, lively ? 0.42f : 0.3f);
        if (lively && beatsPerBar == 4 && inBar == 2) synth.kick(out, t, 0.3f);
        synth.hat(out, t, inBar == 0 ? 0.14f : 0.1f);
        if (lively) synth.hat(out, t + beat / 2, 0.06f, 0.018);
    }
}

}  // namespace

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
    const double seconds = 30.0 / bpm * std::max(tracks.mainUnits, tracks.secondUnits);
    *out = StereoBuffer(static_cast<size_t>(std::ceil((seconds + tailSeconds(bpm)) * kSampleRate)));
    Synthesizer synth;

    for (const BlockAttribute* block : tracks.main) {
        NoteEvent note = eventOf(*block, 0.75f, 0.12f);
        if (note.midi < 0) continue;
        switch (songType) {
            case 3:
                synth.piano(*out, note);
                break;
            case 5:
                if (block->getBlockLength() > 1.0f) {
                    synth.pad(*out, note);
                    note.velocity = 0.3f;  // a soft pluck gives the held note a start you can hear
                    synth.pluck(*out, note);
                } else {
                    note.velocity = 0.6f;
                    synth.lead(*out, note, true);
                }
                break;
            case 2:
                synth.lead(*out, note, true);
                break;
            default:
                synth.lead(*out, note, false);
                break;
        }
    }
    for (const BlockAttribute* block : tracks.second) {
        const NoteEvent note = eventOf(*block, songType == 5 ? 0.28f : 0.3f, -0.25f);
        if (note.midi < 0) continue;
        if (songType == 3) {
            synth.piano(*out, note);
        } else if (songType == 5) {
            synth.pad(*out, note);
        } else {
            synth.pluck(*out, note);
        }
    }
    addBeat(synth, *out, seconds, bpm, beatsPerBarOf(json), songType);

    Reverb::apply(*out, songType == 5 ? 0.3f : 0.18f);
    Limiter::normaliseRms(*out, -16.0);
    Limiter::limit(*out, -1.0);
    Limiter::fadeOut(*out, tailSeconds(bpm));
    return true;
}
