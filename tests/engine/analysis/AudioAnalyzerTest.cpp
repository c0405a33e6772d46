/*
 * Feeds AudioAnalyzer synthesised music whose beats, chords and loudness are known in advance and
 * compares the answers with them. A test lists beat times, turns them into samples with
 * clickTrack() or the synth calls, and passes them to analyse(), which wraps them as if a decoder
 * had produced them. Found beats are scored by F-measure, so missed and extra beats both cost. The
 * last tests cover repeatable results, rising progress and cancelling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/analysis/AudioAnalyzer.h"
#include "tests/engine/analysis/SynthAudio.h"

using namespace engine::analysis;

namespace {

// Goes to each synth call that takes a rate, since their default is 44100; samples must match the
// rate decoded() states.
constexpr int kRate = AudioDecoder::kSampleRate;

DecodedAudio decoded(const synth::Signal& mono) {
    DecodedAudio audio;
    audio.sampleRate = kRate;
    audio.mono = mono;
    audio.seconds = static_cast<double>(mono.size()) / kRate;
    return audio;
}

AudioAnalysis analyse(const synth::Signal& mono) {
    AudioAnalysis analysis;
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value;
    // after a failure the caller still continues.
    EXPECT_TRUE(AudioAnalyzer::analyze(decoded(mono), analysis));
    return analysis;
}

std::vector<double> beatTimes(const AudioAnalysis& analysis) {
    std::vector<double> times;
    for (const Beat& b : analysis.beats) times.push_back(b.time);
    return times;
}

/// A click on every beat of `beats`, the first of each bar of `meter` accented (louder, lower).
synth::Signal clickTrack(const std::vector<double>& beats, double seconds, int meter = 0) {
    synth::Signal s = synth::silence(seconds, kRate);
    for (size_t i = 0; i < beats.size(); ++i) {
        // The position in the list decides, so the first entry must be a downbeat: meter 4 accents
        // entries 0, 4 and 8. A meter of 0 never reaches the modulo.
        const bool accent = meter > 0 && i % static_cast<size_t>(meter) == 0;
        synth::addClick(s, beats[i], accent ? 0.7f : 0.35f, accent ? 800.0 : 1500.0, kRate);
        if (accent) synth::addKick(s, beats[i], 0.6f, kRate);
    }
    return s;
}

TEST(AudioAnalyzerTest, ClickTracksAtEveryTempoGiveTheirBeatsAndTempo) {
    for (double bpm : {60.0, 90.0, 120.0, 150.0, 200.0}) {
        SCOPED_TRACE(bpm);
        const std::vector<double> truth = synth::steadyBeats(bpm, 1.0, 39.0);
        const AudioAnalysis a = analyse(clickTrack(truth, 40.0));
        EXPECT_NEAR(a.bpm, bpm, bpm * 0.01);
        // At 60 BPM there are 38 true beats: two missed score 2 * 36 / (36 + 38) = 0.973 and pass,
        // three score 0.959 and fail.
        EXPECT_GE(synth::fMeasure(beatTimes(a), truth), 0.97);
        // Onsets on the clicks, strengths within 0..1.
        EXPECT_GE(synth::fMeasure(
                      [&] {
                          std::vector<double> t;
                          for (const Onset& o : a.onsets) t.push_back(o.time);
                          return t;
                      }(),
                      truth, 0.02),
                  0.97);
        for (const Onset& o : a.onsets) {
            EXPECT_GE(o.strength, 0.0f);
            EXPECT_LE(o.strength, 1.0f);
        }
    }
}

TEST(AudioAnalyzerTest, BeatsFollowATempoChangeAndARamp) {
    // 100 BPM for 20 s, then 130 BPM.
    std::vector<double> step = synth::steadyBeats(100.0, 1.0, 21.0);
    // The first beat at the new tempo comes one new interval after the last old one, at 20.8 +
    // 0.46 = 21.26 s.
    for (double t = step.back() + 60.0 / 130.0; t < 44.0; t += 60.0 / 130.0) step.push_back(t);
    // A ritardando: from 140 BPM down to 100 over the song.
    std::vector<double> ramp;
    for (double t = 1.0; t < 44.0;) {
        ramp.push_back(t);
        t += 60.0 / (140.0 - 40.0 * (t / 44.0));
    }
    for (const auto& truth : {step, ramp}) {
        const AudioAnalysis a = analyse(clickTrack(truth, 45.0));
        EXPECT_GE(synth::fMeasure(beatTimes(a), truth), 0.95);
    }
}

TEST(AudioAnalyzerTest, BeatsSitOnTheKickNotOnLouderOffBeats) {
    // Kick on the beat, a louder bright hi-hat between: the track must not lock on the off-beat.
    const std::vector<double> truth = synth::steadyBeats(110.0, 1.0, 39.0);
    synth::Signal s = synth::silence(40.0, kRate);
    for (double t : truth) {
        synth::addKick(s, t, 0.5f, kRate);
        // Half a beat late, 30 / 110 = 0.273 s: a tracker locked to these clicks misses the 0.07 s
        // tolerance everywhere and scores 0.
        synth::addClick(s, t + 30.0 / 110.0, 0.6f, 6000.0, kRate);
    }
    const AudioAnalysis a = analyse(s);
    EXPECT_NEAR(a.bpm, 110.0, 1.1);
    EXPECT_GE(synth::fMeasure(beatTimes(a), truth), 0.95);
}

TEST(AudioAnalyzerTest, DownbeatsMarkTheAccentedBeatOfEachBar) {
    for (int meter : {3, 4}) {
        SCOPED_TRACE(meter);
        const std::vector<double> truth = synth::steadyBeats(120.0, 1.0, 39.0);
        const AudioAnalysis a = analyse(clickTrack(truth, 40.0, meter));
        int right = 0, wrong = 0;
        for (const Beat& b : a.beats) {
            // Nearest true beat, counted from 1.0 s in steps of 0.5 s: 3.02 s gives index 4, a
            // downbeat in four but not in three.
            const size_t index = static_cast<size_t>(std::lround((b.time - 1.0) / 0.5));
            if (!b.downbeat) continue;
            (index % static_cast<size_t>(meter) == 0 ? right : wrong)++;
        }
        // For 76 beats this asks for 23 downbeats in three and 17 in four; some may be missed, but
        // none may be misplaced.
        EXPECT_GE(right, static_cast<int>(truth.size()) / meter - 2);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(AudioAnalyzerTest, AHeldChordIsASustain) {
    synth::Signal s = synth::silence(30.0, kRate);
    for (double t : synth::steadyBeats(120.0, 1.0, 29.0)) synth::addClick(s, t, 0.3f, 1500.0, kRate);
    // A chord struck on the beat at 10 s and held for 3 s while only the faint clicks go on.
    synth::addTone(s, 10.0, 13.0, 261.6, 0.3f, kRate);
    synth::addTone(s, 10.0, 13.0, 329.6, 0.3f, kRate);
    const AudioAnalysis a = analyse(s);
    bool found = false;
    for (const Sustain& h : a.sustains) {
        // The end has more room than the start, 12.0 to 13.2 s around the true 13.0. One match is
        // enough; other sustains may be reported.
        if (std::fabs(h.start - 10.0) < 0.05 && h.end > 12.0 && h.end < 13.2) found = true;
        EXPECT_LT(h.start, h.end);
    }
    EXPECT_TRUE(found);
}

TEST(AudioAnalyzerTest, LoudnessOfAKnownSineAndTheGainToTheReference) {
    // A 1 kHz sine at amplitude A in both speakers reads 20 log10(A) LUFS (-23 dBFS reads -23 LUFS).
    struct Case {
        float amplitude;
        double lufs;
        double gain;  // to -16 LUFS, held within -20..+12 dB
    };
    // Each gain is -16 minus the loudness: -16 + 20 = 4. The faintest case would need 34.46 dB and
    // so shows the upper bound of 12.
    for (const Case& c : {Case{0.1f, -20.0, 4.0}, Case{0.5f, -6.02, -9.98}, Case{0.003f, -50.46, 12.0}}) {
        SCOPED_TRACE(c.amplitude);
        synth::Signal s = synth::silence(25.0, kRate);
        synth::addTone(s, 0.0, 25.0, 1000.0, c.amplitude, kRate);
        const AudioAnalysis a = analyse(s);
        EXPECT_NEAR(a.loudnessLufs, c.lufs, 0.5);
        EXPECT_NEAR(a.gainDb, c.gain, 0.5);
    }
}

TEST(AudioAnalyzerTest, TheSameMusicGivesTheSameAnswerInWholeSamples) {
    const std::vector<double> truth = synth::steadyBeats(128.0, 0.7, 29.0);
    synth::Signal s = clickTrack(truth, 30.0, 4);
    synth::addTone(s, 5.0, 9.0, 330.0, 0.2f, kRate);
    const AudioAnalysis first = analyse(s), second = analyse(s);
    // Fatal on a mismatch, because the loop indexes both lists by the first one's size.
    ASSERT_EQ(first.beats.size(), second.beats.size());
    for (size_t i = 0; i < first.beats.size(); ++i) {
        EXPECT_EQ(first.beats[i].time, second.beats[i].time);
        EXPECT_EQ(first.beats[i].downbeat, second.beats[i].downbeat);
        const double samples = first.beats[i].time * kRate;
        EXPECT_NEAR(samples, std::round(samples), 1e-6);
    }
    EXPECT_EQ(first.onsets.size(), second.onsets.size());
    EXPECT_EQ(first.bpm, second.bpm);
}

TEST(AudioAnalyzerTest, ProgressRisesToTheEndAndCancelAtAnyStepLeavesNothing) {
    const DecodedAudio audio = decoded(clickTrack(synth::steadyBeats(120.0, 1.0, 29.0), 30.0));
    std::vector<float> shares;
    AudioAnalysis whole;
    ASSERT_TRUE(AudioAnalyzer::analyze(audio, whole, {}, [&](float share) { shares.push_back(share); }));
    ASSERT_GT(shares.size(), 5u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.back(), 1.0f);
    // Raised before the start, during the spectrum, and during the beat tracking.
    for (float at : {-1.0f, 0.3f, 0.7f}) {
        SCOPED_TRACE(at);
        // At -1 the flag is up before the call; otherwise the callback raises it at the first
        // share that reaches `at`.
        std::atomic<bool> cancel{at < 0.0f};
        float last = 0.0f;
        AudioAnalysis a;
        // A leftover value, so the 0.0 expected below proves that a cancelled run resets the
        // result.
        a.bpm = 1.0;
        EXPECT_FALSE(AudioAnalyzer::analyze(
            audio, a, {},
            [&](float share) {
                last = share;
                if (share >= at) cancel = true;
            },
            &cancel));
        EXPECT_LT(last, std::max(at, 0.0f) + 0.1f) << "the work stops soon after the flag";
        EXPECT_EQ(a.bpm, 0.0);
        EXPECT_TRUE(a.beats.empty());
    }
}

}  // namespace
