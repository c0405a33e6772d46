#include "SongRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "BeatmapSource.h"
#include "Limiter.h"
#include "Loudness.h"
#include "Pitch.h"
#include "SongSound.h"
#include "SoundFontRenderer.h"
#include "SoxEffects.h"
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

// Channels of the band; 9 is General MIDI's drum channel.
constexpr int kLead = 0, kAttack = 1, kAccompaniment = 2, kBass = 3, kHold = 4, kDrums = 9;
// The accompaniment's notes below G3 are its bass line (compose.py keeps roots in E2..D#3).
constexpr int kBassBelow = 55;

int controlOf(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 127);
}

class Band {
public:
    std::vector<MidiEvent> events;

    void setUp(int channel, int program, int bank, float gain, float pan) {
        // A swell is moved only a little: its start is soft, and the double or the drums mark the beat. A drum
        // speaks at once; a snare's buzz before its crack would be taken for a late start.
        m_earliest[channel] = bank == 128 ? 0.003 : SongSound::speaksSlowly(program) ? 0.01 : 0.05;
        events.push_back({0.0, MidiEvent::Kind::Program, channel, program, bank});
        // channel volume is heard as its square (the SoundFont standard's curve), so a gain of 0.25 is -12 dB
        events.push_back({0.0, MidiEvent::Kind::Control, channel, 7, controlOf(127.0 * std::sqrt(gain))});
        events.push_back({0.0, MidiEvent::Kind::Control, channel, 10, controlOf(64.0 + 63.0 * pan)});
    }
    void note(int channel, double start, double duration, int key, int velocity) {
        // the key is let go a little before the next strike, so a repeated pitch is struck anew
        const double held = std::max(0.03, duration - 0.012);
        events.push_back(
            {start, MidiEvent::Kind::NoteOn, channel, key, std::clamp(velocity, 1, 127), m_earliest[channel]});
        events.push_back({start + held, MidiEvent::Kind::NoteOff, channel, key, 0});
    }
    void hit(double t, int key, double velocity) {
        if (velocity < 1.0) return;
        note(kDrums, t, 0.1, key, controlOf(velocity));
    }

private:
    std::map<int, double> m_earliest;
};

// General MIDI drum keys.
constexpr int kKick = 36, kStick = 37, kSnare = 38, kClosedHat = 42, kPedalHat = 44, kOpenHat = 46, kCrash = 49,
              kRide = 51, kTambourine = 54, kLowTom = 45;

// One song's drums; `k` counts beats from the song's start, `g` scales every stroke.
void addBeat(Band& band, double seconds, int bpm, int beatsPerBar, SongSound::Drums drums, float g) {
    using Drums = SongSound::Drums;
    if (drums == Drums::None) return;
    const double beat = 60.0 / bpm;
    for (int k = 0; k * beat < seconds - 1e-6; ++k) {
        const double t = k * beat;
        const int inBar = k % beatsPerBar;
        switch (drums) {
            case Drums::Pulse:  // a kick on the bar, soft hats on the beats
                if (inBar == 0) band.hit(t, kKick, 96 * g);
                band.hit(t, kClosedHat, (inBar == 0 ? 70 : 54) * g);
                break;
            case Drums::Backbeat:  // kick on 1 and 3, snare on 2 and 4, eighth hats
                if (inBar % 2 == 0) band.hit(t, kKick, 100 * g);
                if (inBar % 2 == 1) band.hit(t, kSnare, 84 * g);
                band.hit(t, kClosedHat, 60 * g);
                band.hit(t + beat / 2, kClosedHat, 44 * g);
                break;
            case Drums::Four:  // a kick on every beat, open hats off the beat
                band.hit(t, kKick, (inBar == 0 ? 104 : 88) * g);
                band.hit(t + beat / 2, kOpenHat, 50 * g);
                break;
            case Drums::Waltz:  // oom-pah-pah
                if (inBar == 0)
                    band.hit(t, kKick, 92 * g);
                else
                    band.hit(t, kPedalHat, 58 * g);
                break;
            case Drums::Shuffle:  // swung ride: long-short pairs, kick on the bar and its middle
                if (inBar == 0 || (beatsPerBar == 4 && inBar == 2)) band.hit(t, kKick, 90 * g);
                band.hit(t, kRide, 64 * g);
                band.hit(t + beat * 2 / 3, kRide, 44 * g);
                if (inBar % 2 == 1) band.hit(t, kPedalHat, 50 * g);
                break;
            case Drums::March:  // bass drum on the bar, snare on every other beat, a roll into the next bar
                if (inBar == 0) band.hit(t, kKick, 104 * g);
                if (inBar == 0 && k % (beatsPerBar * 8) == 0) band.hit(t, kCrash, 70 * g);
                if (inBar % 2 == 1) band.hit(t, kSnare, 80 * g);
                if (inBar == beatsPerBar - 1) {
                    band.hit(t + beat / 2, kSnare, 56 * g);
                    band.hit(t + beat * 3 / 4, kSnare, 64 * g);
                }
                break;
            case Drums::Folk:  // a frame drum on every beat, the first strong, a tambourine between
                band.hit(t, inBar == 0 ? kKick : kLowTom, (inBar == 0 ? 96 : 60) * g);
                band.hit(t + beat / 2, kTambourine, 46 * g);
                break;
            case Drums::Habanera:  // dotted-eighth, sixteenth, two eighths: the dance's long-short step
                if (inBar % 2 == 0) {
                    band.hit(t, kKick, 92 * g);
                    band.hit(t + beat * 3 / 4, kStick, 60 * g);
                } else {
                    band.hit(t, kStick, 70 * g);
                    band.hit(t + beat / 2, kStick, 56 * g);
                }
                band.hit(t, kClosedHat, 40 * g);
                break;
            case Drums::Jig:  // two dotted-quarter pulses to the bar of six eighths, a tambourine on each eighth
                if (inBar == 0) {
                    band.hit(t, kKick, 96 * g);
                    band.hit(t + beat * 1.5, kLowTom, 72 * g);
                }
                band.hit(t, kTambourine, (inBar == 0 ? 52 : 36) * g);
                band.hit(t + beat / 2, kTambourine, 30 * g);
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
    const double seconds = 30.0 / bpm * std::max(tracks.mainUnits, tracks.secondUnits);
    SongSound sound;
    if (!SongSound::fromSource(json, songType, &sound, error)) return false;

    Band band;
    band.setUp(kLead, sound.lead, 0, sound.leadGain, sound.leadPan);
    if (sound.attack >= 0) band.setUp(kAttack, sound.attack, 0, sound.leadGain, sound.leadPan);
    band.setUp(kAccompaniment, sound.accompaniment, 0, sound.accompanimentGain, sound.accompanimentPan);
    if (sound.bass >= 0) band.setUp(kBass, sound.bass, 0, sound.bassGain, -sound.leadPan * 0.5f);
    band.setUp(kHold, sound.hold, 0, sound.leadGain * 0.45f, -sound.leadPan);
    band.setUp(kDrums, sound.kit, 128, std::min(1.0f, 0.8f * sound.drumGain), 0.0f);
    const int beatsPerBar = beatsPerBarOf(json);
    const double bar = 60.0 / bpm * beatsPerBar;

    for (size_t n = 0; n < tracks.main.size(); ++n) {
        const BlockAttribute* block = tracks.main[n];
        const int key = static_cast<int>(std::lround(midiOfNoteName(block->getBlockStr())));
        if (key < 0) continue;
        const double t = block->getBlockTime();
        double length = block->getBlockLengthTime();
        // a pitch struck again right after is let go early, so the new strike stands out of the old sound
        if (n + 1 < tracks.main.size() && tracks.main[n + 1]->getBlockStr() == block->getBlockStr() &&
            tracks.main[n + 1]->getBlockTime() - t < 0.3)
            length *= 0.5;
        // the bar's first note leans a little harder, as a player's would
        const bool downbeat = std::fmod(t + 1e-4, bar) < 2e-4;
        // a slowly speaking lead is played softer, so the strike of its double is what marks the landing
        const int velocity = (downbeat ? 112 : 100) - (SongSound::speaksSlowly(sound.lead) ? 16 : 0);
        band.note(kLead, t, length, key, velocity);
        if (sound.attack >= 0) band.note(kAttack, t, std::min(length, 0.25), key, 112);
        if (songType == 5 && block->getBlockLength() > 1.0f) band.note(kHold, t, length, key, 80);
    }
    for (const BlockAttribute* block : tracks.second) {
        int key = static_cast<int>(std::lround(midiOfNoteName(block->getBlockStr())));
        if (key < 0) continue;
        const bool low = key < kBassBelow;
        key += 12 * sound.accompanimentOctave;
        band.note(low && sound.bass >= 0 ? kBass : kAccompaniment, block->getBlockTime(), block->getBlockLengthTime(),
                  key, 84);
    }
    addBeat(band, seconds, bpm, beatsPerBar, sound.drums, sound.drumGain);

    const size_t frames = static_cast<size_t>(std::ceil((seconds + tailSeconds(bpm)) * kSampleRate));
    if (!SoundFontRenderer::render(SoundFontRenderer::defaultSoundFont(), std::move(band.events), frames, out, error))
        return false;
    if (!SoxEffects::roomAndCompressor(*out, sound.reverb, error)) return false;
    Loudness::normalise(*out, SongRenderer::kSongLufs, -1.0);
    Limiter::fadeOut(*out, tailSeconds(bpm));
    return true;
}
