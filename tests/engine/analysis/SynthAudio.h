// Music made for the analysis tests: click and drum tracks with exact beat times, tones, silence, and the
// files they go into (WAV written here; MP3, Ogg Vorbis, Opus and FLAC through Debian's encoders).
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

/// Mono samples, full scale ±1.
using Signal = std::vector<float>;

inline Signal silence(double seconds, int rate = kRate) {
    return Signal(static_cast<size_t>(seconds * rate), 0.0f);
}

/// Adds a short struck sound at `time`: a decaying tone plus a little noise, like a woodblock.
inline void addClick(Signal& s, double time, float gain = 0.5f, double hz = 1500.0, int rate = kRate) {
    uint32_t noise = 12345u + static_cast<uint32_t>(time * 1000.0);
    const size_t start = static_cast<size_t>(std::lround(time * rate));
    const size_t length = static_cast<size_t>(0.06 * rate);
    for (size_t i = 0; i < length && start + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        noise = noise * 1664525u + 1013904223u;
        const double n = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.3;
        s[start + i] += static_cast<float>(gain * std::exp(-t * 60.0) * (std::sin(2.0 * kPi * hz * t) + n));
    }
}

/// Adds a kick drum at `time`: a falling low sine.
inline void addKick(Signal& s, double time, float gain = 0.8f, int rate = kRate) {
    const size_t start = static_cast<size_t>(std::lround(time * rate));
    const size_t length = static_cast<size_t>(0.2 * rate);
    double phase = 0.0;
    for (size_t i = 0; i < length && start + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2.0 * kPi * (50.0 + 100.0 * std::exp(-t * 30.0)) / rate;
        s[start + i] += static_cast<float>(gain * std::exp(-t * 12.0) * std::sin(phase));
    }
}

/// Adds a held tone from `from` to `to` seconds with a soft attack and release.
inline void addTone(Signal& s, double from, double to, double hz, float gain, int rate = kRate) {
    const size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
    for (size_t i = a; i < b; ++i) {
        const double t = static_cast<double>(i - a) / rate, left = static_cast<double>(b - i) / rate;
        const double envelope = std::min({1.0, t / 0.01, left / 0.01});
        s[i] += static_cast<float>(gain * envelope * std::sin(2.0 * kPi * hz * t));
    }
}

/// Beats every 60 / bpm seconds from `start` to `end`.
inline std::vector<double> steadyBeats(double bpm, double start, double end) {
    std::vector<double> beats;
    for (double t = start; t < end; t += 60.0 / bpm) beats.push_back(t);
    return beats;
}

/// The share of `found` beats within `tolerance` of a true one, matched one to one: the F-measure.
inline double fMeasure(const std::vector<double>& found, const std::vector<double>& truth, double tolerance = 0.07) {
    if (found.empty() || truth.empty()) return 0.0;
    std::vector<bool> used(truth.size(), false);
    size_t hits = 0;
    for (double f : found) {
        size_t best = truth.size();
        for (size_t i = 0; i < truth.size(); ++i) {
            if (!used[i] && std::fabs(truth[i] - f) <= tolerance &&
                (best == truth.size() || std::fabs(truth[i] - f) < std::fabs(truth[best] - f))) {
                best = i;
            }
        }
        if (best < truth.size()) {
            used[best] = true;
            ++hits;
        }
    }
    const double p = static_cast<double>(hits) / static_cast<double>(found.size());
    const double r = static_cast<double>(hits) / static_cast<double>(truth.size());
    return hits ? 2.0 * p * r / (p + r) : 0.0;
}

enum class WavSample { U8, S16, S24, S32, F32, F64 };

/// A RIFF WAVE file of `channels` copies of `mono` (the second channel at half level, so a downmix shows).
inline std::string wav(const Signal& mono, int channels = 2, WavSample type = WavSample::S16, int rate = kRate) {
    const int bytes = type == WavSample::U8    ? 1
                      : type == WavSample::S16 ? 2
                      : type == WavSample::S24 ? 3
                      : type == WavSample::F64 ? 8
                                               : 4;
    const bool isFloat = type == WavSample::F32 || type == WavSample::F64;
    std::string data;
    auto put = [&data](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (float x : mono) {
        for (int c = 0; c < channels; ++c) {
            const double v = std::max(-1.0, std::min(1.0, static_cast<double>(c == 1 ? x * 0.5f : x)));
            switch (type) {
                case WavSample::U8:
                    put(static_cast<uint64_t>(std::lround(v * 127.0) + 128), 1);
                    break;
                case WavSample::S16:
                    put(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 32767.0))), 2);
                    break;
                case WavSample::S24:
                    put(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 8388607.0))), 3);
                    break;
                case WavSample::S32:
                    put(static_cast<uint64_t>(static_cast<int64_t>(std::llround(v * 2147483647.0))), 4);
                    break;
                case WavSample::F32: {
                    const float f = static_cast<float>(v);
                    uint32_t u;
                    std::memcpy(&u, &f, 4);
                    put(u, 4);
                    break;
                }
                case WavSample::F64: {
                    uint64_t u;
                    std::memcpy(&u, &v, 8);
                    put(u, 8);
                    break;
                }
            }
        }
    }
    std::string out = "RIFF";
    auto le = [&out](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le(36 + data.size(), 4);
    out += "WAVEfmt ";
    le(16, 4);
    le(isFloat ? 3 : 1, 2);
    le(static_cast<uint64_t>(channels), 2);
    le(static_cast<uint64_t>(rate), 4);
    le(static_cast<uint64_t>(rate * channels * bytes), 4);
    le(static_cast<uint64_t>(channels * bytes), 2);
    le(static_cast<uint64_t>(bytes * 8), 2);
    out += "data";
    le(data.size(), 4);
    return out + data;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Runs a program with its arguments (no shell), its output discarded; true when it exits 0.
inline bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Encodes the WAV file `wavPath` to `format` ("mp3", "ogg", "opus", "flac") at `out`.
inline bool encode(const std::string& wavPath, const std::string& format, const std::string& out) {
    if (format == "mp3") return run({"lame", "--quiet", "-b", "128", wavPath, out});
    if (format == "ogg") return run({"oggenc", "--quiet", "-q", "4", "-o", out, wavPath});
    if (format == "opus") return run({"opusenc", "--quiet", "--bitrate", "96", wavPath, out});
    if (format == "flac") return run({"flac", "--silent", "-f", "-o", out, wavPath});
    return false;
}

}  // namespace synth
