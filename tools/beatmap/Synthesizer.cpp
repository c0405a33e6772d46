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
        const double atGate = gate < attack ? gate / attack : sustain + (1.0 - sustain) * std::exp(-(gate - attack) / decay);
        level = std::min(level, atGate) * std::exp(-(t - gate) / release);
    }
    return level;
}

double onePoleCoefficient(double cutoffHz) {
    return 1.0 - std::exp(-kTwoPi * std::min(cutoffHz, 0.45 * kSampleRate) / kSampleRate);
}

}  // namespace

Synthesizer::Synthesizer()
    : m_saw(24, [](int n) { return 1.0 / n; }),
      m_hollow(24, [](int n) { return (n % 2 ? 1.0 : 0.35) / n; }),
      m_bright(20, [](int n) { return std::pow(n, -1.15) * (n == 1 ? 1.0 : 0.9); }),
      m_mellow(4, [](int n) { const double a[] = {0, 1.0, 0.35, 0.12, 0.05}; return a[n]; }),
      m_soft(4, [](int n) { const double a[] = {0, 1.0, 0.45, 0.2, 0.08}; return a[n]; }) {}

float Synthesizer::noise() {
    m_noise ^= m_noise << 13;
    m_noise ^= m_noise >> 17;
    m_noise ^= m_noise << 5;
    return static_cast<float>(m_noise) / 2147483648.0f - 1.0f;
}

void Synthesizer::lead(StereoBuffer& out, const NoteEvent& note, bool hollow) {
    const double f = frequencyOfMidi(note.midi);
    const Wavetable& table = (hollow ? m_hollow : m_saw).forFrequency(f * 1.01);
    const double gate = std::max(0.03, note.duration * 0.9);
    const double release = 0.12;
    const Span span = spanOf(out, note.start, gate + release * 6);
    float gl, gr;
    panGains(note.pan, gl, gr);
    double phaseA = 0.0, phaseB = 0.37, filtered = 0.0;
    const double detune = std::pow(2.0, 6.0 / 1200.0);
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        const double vibratoDepth = std::clamp((t - 0.22) / 0.3, 0.0, 1.0) * 0.12;
        const double fm = f * std::pow(2.0, vibratoDepth * std::sin(kTwoPi * 5.2 * t) / 12.0);
        phaseA += fm * detune / kSampleRate;
        phaseB += fm / detune / kSampleRate;
        const double raw = 0.5 * (table.at(phaseA) + table.at(phaseB));
        const double cutoff = f * (2.5 + 7.0 * std::exp(-t / 0.12)) + 600.0;
        filtered += onePoleCoefficient(cutoff) * (raw - filtered);
        const double env = adsr(t, gate, 0.005, 0.14, 0.62, release);
        const float v = static_cast<float>(filtered * env * note.velocity);
        out.left[i] += v * gl;
        out.right[i] += v * gr;
    }
}

void Synthesizer::piano(StereoBuffer& out, const NoteEvent& note) {
    const double f = frequencyOfMidi(note.midi);
    const Wavetable& bright = m_bright.forFrequency(f, 14000.0);
    const Wavetable& mellow = m_mellow.forFrequency(f);
    const double ratio = 261.6 / f;
    const double brightDecay = 0.28 * std::pow(ratio, 0.3);
    const double bodyDecay = 1.8 * std::pow(ratio, 0.45);
    const double gate = std::max(0.05, note.duration);
    const double damper = 0.09;
    const Span span = spanOf(out, note.start, gate + damper * 7);
    float gl, gr;
    panGains(note.pan, gl, gr);
    const double detune = std::pow(2.0, 1.2 / 1200.0);
    double pa = 0.0, pb = 0.5;
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        pa += f * detune / kSampleRate;
        pb += f / detune / kSampleRate;
        const double strike = 0.5 * (bright.at(pa) + bright.at(pb)) * std::exp(-t / brightDecay);
        const double body = 0.8 * mellow.at(pa) * std::exp(-t / bodyDecay);
        double env = std::min(1.0, t / 0.002);
        if (t > gate) env *= std::exp(-(t - gate) / damper);
        const float v = static_cast<float>((strike + body) * env * note.velocity * 0.8);
        out.left[i] += v * gl;
        out.right[i] += v * gr;
    }
}

void Synthesizer::pad(StereoBuffer& out, const NoteEvent& note) {
    const double f = frequencyOfMidi(note.midi);
    const Wavetable& table = m_saw.forFrequency(f * 1.01, 7000.0);
    const double gate = std::max(0.05, note.duration);
    const double release = 0.35;
    const Span span = spanOf(out, note.start, gate + release * 6);
    float gl, gr;
    panGains(note.pan, gl, gr);
    const double cents[] = {-9.0, 0.0, 8.0};
    double phase[3] = {0.0, 0.31, 0.67};
    double step[3];
    for (int k = 0; k < 3; ++k) step[k] = f * std::pow(2.0, cents[k] / 1200.0) / kSampleRate;
    double filtered = 0.0;
    const double a = onePoleCoefficient(std::min(2400.0, f * 5.0));
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        double raw = 0.0;
        for (int k = 0; k < 3; ++k) {
            phase[k] += step[k];
            raw += table.at(phase[k]);
        }
        filtered += a * (raw / 3.0 - filtered);
        const double swell = 1.0 + 0.08 * std::sin(kTwoPi * 0.9 * t);
        const double env = adsr(t, gate, 0.03, 0.4, 0.8, release) * swell;
        const float v = static_cast<float>(filtered * env * note.velocity);
        out.left[i] += v * gl;
        out.right[i] += v * gr;
    }
}

void Synthesizer::pluck(StereoBuffer& out, const NoteEvent& note) {
    const double f = frequencyOfMidi(note.midi);
    const Wavetable& table = m_soft.forFrequency(f);
    const double gate = std::max(0.05, note.duration);
    const double release = 0.15;
    const Span span = spanOf(out, note.start, gate + release * 6);
    float gl, gr;
    panGains(note.pan, gl, gr);
    double phase = 0.0;
    const double decay = 0.55 * std::pow(261.6 / f, 0.3);
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        phase += f / kSampleRate;
        double env = std::min(1.0, t / 0.004) * (0.25 + 0.75 * std::exp(-t / decay));
        if (t > gate) env *= std::exp(-(t - gate) / release);
        const float v = static_cast<float>(table.at(phase) * env * note.velocity);
        out.left[i] += v * gl;
        out.right[i] += v * gr;
    }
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
        const double f = fromHz * std::pow(toHz / fromHz, x);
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
        const double env = std::sin(M_PI * x) * std::sin(M_PI * x);
        const float s = static_cast<float>(band * env * gain);
        out.left[i] += s * static_cast<float>(rising ? 0.8 + 0.4 * x : 1.2 - 0.4 * x);
        out.right[i] += s * static_cast<float>(rising ? 1.2 - 0.4 * x : 0.8 + 0.4 * x);
    }
}

void Synthesizer::kick(StereoBuffer& out, double start, float gain) {
    const Span span = spanOf(out, start, 0.4);
    double phase = 0.0;
    for (size_t i = span.begin; i < span.end; ++i) {
        const double t = static_cast<double>(i - span.begin) / kSampleRate;
        phase += (48.0 + 90.0 * std::exp(-t / 0.03)) / kSampleRate;
        const float s = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.11) * std::min(1.0, t / 0.001) * gain);
        out.left[i] += s;
        out.right[i] += s;
    }
}

void Synthesizer::hat(StereoBuffer& out, double start, float gain, double decay) {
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
