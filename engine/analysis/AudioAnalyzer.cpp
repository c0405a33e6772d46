/*
 * Turns decoded mono audio into loudness, tempo, beats, onsets and held notes by running the
 * stages one after another. Loudness depends on the samples alone, while beats and notes both read
 * the spectral features computed between them. One progress callback spans all stages, with each
 * stage's own 0 to 1 mapped onto its slice. Results gather in a local object that reaches the
 * caller only once the last stage is done.
 */
#include "engine/analysis/AudioAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/BeatTracker.h"
#include "engine/analysis/LoudnessMeter.h"
#include "engine/analysis/NoteEvents.h"
#include "engine/analysis/SpectralFeatures.h"
#include "engine/base/Log.h"

namespace engine {
namespace analysis {

namespace {

/// Beyond these the music is broken or meant to be near silent; more gain would only bring up noise.
constexpr double kMinGainDb = -20.0, kMaxGainDb = 12.0;

/// Times are whole samples of the analysis rate, so they print and compare the same everywhere.
double quantise(double seconds) {
    // At 22050 Hz, 1.00001 s is 22050.22 samples, which rounds to 22050 and comes back as exactly
    // 1.0 s.
    return std::round(seconds * AudioDecoder::kSampleRate) / AudioDecoder::kSampleRate;
}

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

}  // namespace

bool AudioAnalyzer::analyze(const DecodedAudio& audio, AudioAnalysis& out, const AnalysisOptions& options,
                            const ProgressFn& progress, const std::atomic<bool>* cancel) {
    out = AudioAnalysis();
    AudioAnalysis result;
    result.seconds = audio.seconds;
    const int rate = audio.sampleRate > 0 ? audio.sampleRate : AudioDecoder::kSampleRate;

    if (!LoudnessMeter::integrated(audio.mono, rate, result.loudnessLufs, cancel)) return false;
    // With the default reference of -16 LUFS, music at -9 gets -7 dB; music at -40 would want +24
    // dB and is held to +12.
    const double wanted = options.referenceLufs - result.loudnessLufs;
    result.gainDb = std::clamp(wanted, kMinGainDb, kMaxGainDb);
    if (result.gainDb != wanted) {
        engine::log("analysis: gain %.1f dB for %.1f LUFS held to %.1f dB", wanted, result.loudnessLufs, result.gainDb);
    }
    if (progress) progress(0.1f);

    // Shares of the time each step takes on a typical song.
    SpectralFeatures features;
    const ProgressFn spectral = [&](float share) {
        if (progress) progress(0.1f + 0.45f * share);
    };
    if (!SpectralFeatures::compute(audio.mono, rate, features, spectral, cancel)) return false;
    if (cancelled(cancel)) return false;

    const ProgressFn beats = [&](float share) {
        if (progress) progress(0.55f + 0.4f * share);
    };
    BeatTrack track = BeatTracker::track(features, beats, cancel);
    // track() returns a track rather than a status, so only the flag tells a finished result from
    // an interrupted one.
    if (cancelled(cancel)) return false;
    if (progress) progress(0.95f);
    result.bpm = track.bpm;
    result.beats = std::move(track.beats);
    result.onsets = NoteEvents::onsets(features);
    // Takes the onsets as found, so this must come before their times are clamped and rounded
    // below.
    result.sustains = NoteEvents::sustains(features, result.onsets);

    const double end = audio.seconds;
    auto clampTime = [end](double t) { return quantise(std::clamp(t, 0.0, end)); };
    for (Beat& b : result.beats) b.time = clampTime(b.time);
    for (Onset& o : result.onsets) o.time = clampTime(o.time);
    for (Sustain& s : result.sustains) {
        s.start = clampTime(s.start);
        s.end = clampTime(s.end);
    }
    if (progress) progress(1.0f);
    out = std::move(result);
    return true;
}

}  // namespace analysis
}  // namespace engine
