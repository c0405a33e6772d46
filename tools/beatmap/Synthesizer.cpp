/*
 * Renders notes, drum hits and effects by adding samples into the caller's buffer, so overlapping
 * sounds mix and whatever runs past the last frame is cut off. The pitched voices pick a wavetable
 * for their frequency, then hand renderVoice one lambda for slow parameters and gain and another
 * for raw samples; the two share state through captured locals. The bell, sweeps, noise and drums
 * run their own loops. Rendering changes the object's noise state, so one instance must not serve
 * two threads at once, and reordering noise calls changes the output.
 */
#include "Synthesizer.h"

#include <algorithm>
#include <cmath>

#include "Pitch.h"

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

Span spanOf(const StereoBuffer& out, double start, double length) {
    Span s;
    s.begin = static_cast<size_t>(std::max(0.0, std::round(start * kSampleRate)));
    s.end = std::min(out.frames(), static_cast<size_t>(std::max(0.0, (start + length) * kSampleRate)));
    if (s.end < s.begin) s.end = s.begin;
    return s;
}

// Equal-power panning: the squares of the two gains add up to 1, so loudness holds across
// positions. Centre gives about 0.707 on both sides, -1 gives left 1 and right 0.
void panGains(float pan, float& l, float& r) {
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * M_PI / 4.0;
    l = static_cast<float>(std::cos(angle));
    r = static_cast<float>(std::sin(angle));
}

// Attack-decay-sustain up to `gate`, then an exponential release.
double adsr(double t, double gate, double attack, double decay, double sustain, double release) {
    double level;
    if (t < attack) {
        level = t / attack;
    } else {
        level = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    }
    if (t > gate) {
        // Release starts from the level reached at the gate, which may lie inside the attack:
        // attack 0.1 and gate 0.05 give 0.5. The min stops the attack from climbing on after the
        // key is up.
        const double atGate =
            gate < attack ? gate / attack : sustain + (1.0 - sustain) * std::exp(-(gate - attack) / decay);
        level = std::min(level, atGate) * std::exp(-(t - gate) / release);
    }
    return level;
}

// Coefficient c for the filter step y += c * (x - y); 1000 Hz gives about 0.133. The cutoff is
// capped at 0.45 of the sample rate, which keeps c below about 0.95.
double onePoleCoefficient(double cutoffHz) {
    return 1.0 - std::exp(-kTwoPi * std::min(cutoffHz, 0.45 * kSampleRate) / kSampleRate);
}

// Runs a voice with its slow parameters at control rate: `control(t)` updates them and answers the gain
// at time t (seconds from the note's start) once per block edge; the gain is ramped across the block.
// `tick()` answers one raw sample.
template <typename Control, typename Tick>
void renderVoice(StereoBuffer& out, const Span& span, float pan, Control control, Tick tick) {
    constexpr size_t kBlock = 32;
    float gl, gr;
    panGains(pan, gl, gr);
    // This call must come before the first tick, because it also sets the steps and filter values
    // that the lambdas share.
    double g0 = control(0.0);
    for (size_t i = span.begin; i < span.end; i += kBlock) {
        const size_t n = std::min(kBlock, span.end - i);
        const double next = control(static_cast<double>(i - span.begin + n) / kSampleRate);
        // parameters set by `control` now belong to the block's end; the block before takes them a
        // few samples early, far below anything heard
        float* left = &out.left[i];
        float* right = &out.right[i];
        for (size_t k = 0; k < n; ++k) {
            // The ramp starts at g0 and stops just short of next, where the following block picks
            // up, so the gain doesn't jump. The last block may be shorter, hence the division by
            // n.
            const float v =
                static_cast<float>(tick() * (g0 + (next - g0) * static_cast<double>(k) / static_cast<double>(n)));
            left[k] += v * gl;
            right[k] += v * gr;
        }
        g0 = next;
    }
}
}  // namespace

// m_hollow cuts even harmonics to 35 percent: the second has 0.175 against 0.5 in m_saw. Harmonic
// numbers start at 1, so entry 0 of the arrays below is a filler, and the maximum of 4 must not
// exceed their last index.
Synthesizer::Synthesizer()
    : m_saw(24, [](int n) { return 1.0 / n; }),
      m_hollow(24, [](int n) { return (n % 2 ? 1.0 : 0.35) / n; }),
      m_bright(20, [](int n) { return std::pow(n, -1.15) * (n == 1 ? 1.0 : 0.9); }),
      m_mellow(4,
               [](int n) {
                   const double a[] = {0, 1.0, 0.35, 0.12, 0.05};
                   return a[n];
               }),
      m_soft(4, [](int n) {
          const double a[] = {0, 1.0, 0.45, 0.2, 0.08};
          return a[n];
      }) {}

// Xorshift step, scaled to -1..1. A zero state would stay zero for good, but these shifts never
// lead there from a nonzero seed.
float Synthesizer::noise() {
    m_noise ^= m_noise << 13;
    m_noise ^= m_noise >> 17;
    m_noise ^= m_noise << 5;
    return static_cast<float>(m_noise) / 2147483648.0f - 1.0f;
}

void Synthesizer::lead(StereoBuffer& out, const NoteEvent& note, bool hollow) {
    const double f = frequencyOfMidi(note.midi);
    // The extra 1 percent roughly covers the rise from detune and vibrato when the table is
    // chosen.
    const Wavetable& table = (hollow ? m_hollow : m_saw).forFrequency(f * 1.01);
    const double gate = std::max(0.03, note.duration * 0.9);
    // Rendering runs six of these past the gate, which leaves about 0.25 percent of the level, so
    // the cut at the end makes no click.
    const double release = 0.12;
    const double detune = std::pow(2.0, 6.0 / 1200.0);
    double phaseA = 0.0, phaseB = 0.37, filtered = 0.0, stepA = 0.0, stepB = 0.0, coefficient = 0.0;
    renderVoice(
        out, spanOf(out, note.start, gate + release * 6), note.pan,
        [&](double t) {
            // Vibrato fades in from 0.22 s to 0.52 s, reaching 0.12 of a semitone either way.
            const double vibratoDepth = std::clamp((t - 0.22) / 0.3, 0.0, 1.0) * 0.12;
            const double fm = f * std::pow(2.0, vibratoDepth * std::sin(kTwoPi * 5.2 * t) / 12.0);
            stepA = fm * detune / kSampleRate;
            stepB = fm / detune / kSampleRate;
            // The cutoff follows the pitch and closes quickly: at 440 Hz it drops from 4780 Hz
            // towards 1700 Hz.
            coefficient = onePoleCoefficient(f * (2.5 + 7.0 * std::exp(-t / 0.12)) + 600.0);
            return adsr(t, gate, 0.005, 0.14, 0.62, release) * note.velocity;
        },
        [&]() {
            phaseA += stepA;
            phaseB += stepB;
            filtered += coefficient * (0.5 * (table.at(phaseA) + table.at(phaseB)) - filtered);
            return filtered;
        });
}

void Synthesizer::piano(StereoBuffer& out, const NoteEvent& note) {
    const double f = frequencyOfMidi(note.midi);
    const Wavetable& bright = m_bright.forFrequency(f, 14000.0);
    const Wavetable& mellow = m_mellow.forFrequency(f);
    // Higher notes die sooner: at 523.2 Hz the ratio is 0.5, which gives decays of about 0.23 s
    // and 1.32 s.
    const double ratio = 261.6 / f;
    const double brightDecay = 0.28 * std::pow(ratio, 0.3);
    const double bodyDecay = 1.8 * std::pow(ratio, 0.45);
    const double gate = std::max(0.05, note.duration);
    const double damper = 0.09;
    const double detune = std::pow(2.0, 1.2 / 1200.0);
    const double stepA = f * detune / kSampleRate, stepB = f / detune / kSampleRate;
    double pa = 0.0, pb = 0.5, strike = 0.0, body = 0.0;
    // the strike's brightness fades faster than the body, as a struck string's upper partials do
    renderVoice(
        out, spanOf(out, note.start, gate + damper * 7), note.pan,
        [&](double t) {
            strike = std::exp(-t / brightDecay);
            body = 0.8 * std::exp(-t / bodyDecay);
            double env = std::min(1.0, t / 0.002);
            if (t > gate) env *= std::exp(-(t - gate) / damper);
            return env * note.velocity * 0.8;
        },
        [&]() {
            pa += stepA;
            pb += stepB;
            return 0.5 * (bright.at(pa) + bright.at(pb)) * strike + mellow.at(pa) * body;
        });
}

void Synthesizer::pad(StereoBuffer& out, const NoteEvent& note) {
    const double f = frequencyOfMidi(note.midi);
    const Wavetable& table = m_saw.forFrequency(f * 1.01, 7000.0);
    const double gate = std::max(0.05, note.duration);
    const double release = 0.35;
    const double cents[] = {-9.0, 0.0, 8.0};
    double phase[3] = {0.0, 0.31, 0.67};
    double step[3];
    for (int k = 0; k < 3; ++k) step[k] = f * std::pow(2.0, cents[k] / 1200.0) / kSampleRate;
    double filtered = 0.0;
    // Below 480 Hz the cutoff is five times the pitch, above that it stays at 2400 Hz. It is fixed
    // for the note, so the control lambda need not update it.
    const double a = onePoleCoefficient(std::min(2400.0, f * 5.0));
    renderVoice(
        out, spanOf(out, note.start, gate + release * 6), note.pan,
        [&](double t) {
            const double swell = 1.0 + 0.08 * std::sin(kTwoPi * 0.9 * t);
            return adsr(t, gate, 0.03, 0.4, 0.8, release) * swell * note.velocity;
        },
        [&]() {
            double raw = 0.0;
            for (int k = 0; k < 3; ++k) {
                phase[k] += step[k];
                raw += table.at(phase[k]);
            }
            filtered += a * (raw / 3.0 - filtered);
            return filtered;
        });
}

void Synthesizer::pluck(StereoBuffer& out, const NoteEvent& note) {
    const double f = frequencyOfMidi(note.midi);
    const Wavetable& table = m_soft.forFrequency(f);
    const double gate = std::max(0.05, note.duration);
    const double release = 0.15;
    const double decay = 0.55 * std::pow(261.6 / f, 0.3);
    const double step = f / kSampleRate;
    double phase = 0.0;
    renderVoice(
        out, spanOf(out, note.start, gate + release * 6), note.pan,
        [&](double t) {
            // While held, the note falls towards a quarter of its peak; only the release takes it
            // to silence.
            double env = std::min(1.0, t / 0.004) * (0.25 + 0.75 * std::exp(-t / decay));
            if (t > gate) env *= std::exp(-(t - gate) / release);
            return env * note.velocity;
        },
        [&]() {
            phase += step;
            return static_cast<double>(table.at(phase));
        });
}

void Synthesizer::bell(StereoBuffer& out, double start, double frequency, double decay, float gain, float pan) {
    const double ratios[] = {1.0, 2.01, 2.76, 4.07, 5.43};
    const double levels[] = {1.0, 0.45, 0.35, 0.18, 0.12};
    const Span span = spanOf(out, start, decay * 7);
    float gl, gr;
    panGains(pan, gl, gr);
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        double v = 0.0;
        for (int k = 0; k < 5; ++k) {
            // Partials above half the sample rate would fold back as false tones: at 4000 Hz the
            // last one, 21720 Hz, is dropped with some margin, while 16280 Hz stays.
            if (frequency * ratios[k] > 18000.0) continue;
            v += levels[k] * std::sin(kTwoPi * frequency * ratios[k] * t) * std::exp(-t * (1.0 + k * 0.8) / decay);
        }
        const float s = static_cast<float>(v * std::min(1.0, t / 0.001) * gain);
        out.left[i] += s * gl;
        out.right[i] += s * gr;
    }
}

void Synthesizer::sweep(StereoBuffer& out, double start, double duration, double fromHz, double toHz, float gain,
                        int shape) {
    const Span span = spanOf(out, start, duration);
    double phase = 0.0;
    double filtered = 0.0;
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        const double x = t / duration;
        // Equal times give equal pitch ratios: 200 to 800 Hz passes 400 Hz halfway. Both ends must
        // be above zero.
        const double f = fromHz * std::pow(toHz / fromHz, x);
        // Summing the phase keeps the wave continuous while its frequency moves.
        phase += f / kSampleRate;
        double v = std::sin(kTwoPi * phase);
        if (shape == 1) {
            v = std::tanh(3.0 * v);
            filtered += onePoleCoefficient(f * 4.0) * (v - filtered);
            v = filtered;
        }
        const double env = std::min(1.0, t / 0.004) * std::min(1.0, (duration - t) / 0.03);
        const float s = static_cast<float>(v * env * gain);
        out.left[i] += s;
        out.right[i] += s;
    }
}

void Synthesizer::whoosh(StereoBuffer& out, double start, double duration, bool rising, float gain) {
    const Span span = spanOf(out, start, duration);
    double low = 0.0, band = 0.0;
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        const double x = t / duration;
        const double cutoff = rising ? 300.0 * std::pow(20.0, x) : 6000.0 * std::pow(0.05, x);
        // state-variable band-pass
        const double fc = 2.0 * std::sin(M_PI * std::min(cutoff, 8000.0) / kSampleRate);
        const double high = noise() - low - 0.6 * band;
        band += fc * high;
        low += fc * band;
        // The squared sine is zero at both ends, so the noise enters and leaves without a click.
        const double env = std::sin(M_PI * x) * std::sin(M_PI * x);
        const float s = static_cast<float>(band * env * gain);
        // The sound drifts from right to left when rising and from left to right when falling; the
        // two gains add up to 2 throughout.
        out.left[i] += s * static_cast<float>(rising ? 0.8 + 0.4 * x : 1.2 - 0.4 * x);
        out.right[i] += s * static_cast<float>(rising ? 1.2 - 0.4 * x : 0.8 + 0.4 * x);
    }
}

void Synthesizer::kick(StereoBuffer& out, double start, float gain) {
    const Span span = spanOf(out, start, 0.4);
    double phase = 0.0;
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        // Pitch drops from 138 Hz towards 48 Hz, which gives the hit its punch.
        phase += (48.0 + 90.0 * std::exp(-t / 0.03)) / kSampleRate;
        const float s =
            static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.11) * std::min(1.0, t / 0.001) * gain);
        out.left[i] += s;
        out.right[i] += s;
    }
}

void Synthesizer::hat(StereoBuffer& out, double start, float gain, double decay) {
    // Five decay constants leave under 1 percent; the default of 0.025 lasts 0.125 s.
    const Span span = spanOf(out, start, decay * 5);
    float previous = 0.0f, high = 0.0f;
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        const float n = noise();
        high = 0.6f * (high + n - previous);  // first-order high-pass: keeps the hiss, drops the thump
        previous = n;
        const float s = static_cast<float>(high * std::exp(-t / decay) * gain);
        out.left[i] += s * 0.9f;
        out.right[i] += s * 1.1f;
    }
}
