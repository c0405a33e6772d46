/*
 * Sends a stereo buffer through the external sox program and takes the result back in place. The
 * samples go out as raw floats in a scratch file, a child process adds the reverb and compression,
 * and its output file is read into the same buffer at the same length. Both files are removed once
 * sox has been started, whether it succeeds or not.
 */
#include "SoxEffects.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

// Samples alternate left and right with no header, so this layout must agree with the f32,
// two-channel and rate arguments given to sox.
bool writeRaw(const StereoBuffer& buffer, const std::string& path) {
    std::vector<float> interleaved(buffer.frames() * 2);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        interleaved[2 * i] = buffer.left[i];
        interleaved[2 * i + 1] = buffer.right[i];
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(interleaved.data()),
              static_cast<std::streamsize>(interleaved.size() * sizeof(float)));
    return static_cast<bool>(out);
}

bool readRaw(const std::string& path, StereoBuffer& buffer) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const size_t frames = buffer.frames();
    std::vector<float> interleaved(frames * 2, 0.0f);
    in.read(reinterpret_cast<char*>(interleaved.data()),
            static_cast<std::streamsize>(interleaved.size() * sizeof(float)));
    // a short read leaves silence; the room's tail past the end is cut, as the song fades out there
    for (size_t i = 0; i < frames; ++i) {
        buffer.left[i] = interleaved[2 * i];
        buffer.right[i] = interleaved[2 * i + 1];
    }
    return true;
}

// The process id keeps parallel processes apart and the atomic counter keeps calls within one
// process apart, so concurrent renders do not share a file.
std::string scratchName(const char* what) {
    static std::atomic<int> counter{0};
    return (std::filesystem::temp_directory_path() /
            ("korvane-sox-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + what))
        .string();
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

}  // namespace

// On failure the buffer keeps its dry samples, because readRaw changes it only after the output
// file has opened.
bool SoxEffects::roomAndCompressor(StereoBuffer& buffer, float reverb, std::string* error) {
    const std::string in = scratchName("-in.f32"), out = scratchName("-out.f32");
    if (!writeRaw(buffer, in)) {
        if (error) *error = "cannot write " + in;
        return false;
    }
    const std::string rate = std::to_string(kSampleRate);
    // A larger room rings longer and louder; the dry sound stays whole, so every onset keeps its place.
    const double r = std::clamp(static_cast<double>(reverb), 0.0, 0.6);
    // At reverb 0.2 this gives reverberance 50, room 60 and a wet gain of -8.0 dB; at 0.6 it gives
    // 90, the cap of 100, and 1.6 dB. The floor of 0.02 keeps the logarithm away from zero.
    const std::string reverberance = number(30.0 + 100.0 * r), room = number(std::min(100.0, 30.0 + 150.0 * r)),
                      wet = number(std::max(-10.0, 20.0 * std::log10(std::max(r, 0.02) / 0.5)));
    // argv stores bare pointers, so the strings behind them must stay named locals until the
    // spawn. -D turns off sox's dither, which would add noise.
    std::vector<const char*> argv = {"sox", "-q", "-D",       "-t", "f32", "-r",       rate.c_str(),
                                     "-c",  "2",  in.c_str(), "-t", "f32", out.c_str()};
    if (r > 0.0) {
        for (const char* a : {"reverb", reverberance.c_str(), "50", room.c_str(), "100", "0", wet.c_str()})
            argv.push_back(a);
    }
    // Above -30 dBFS the level rises at half the rate: quiet passages come forward, peaks are tamed. The
    // attack is slow enough to let a note's strike through.
    for (const char* a : {"compand", "0.02,0.3", "6:-70,-70,-30,-30,0,-15", "0", "-90", "0.02"}) argv.push_back(a);
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The arguments reach sox directly, with no shell between, so paths need no quoting; sox
    // itself is found through PATH.
    const int spawned = posix_spawnp(&pid, "sox", nullptr, nullptr, const_cast<char**>(argv.data()), environ);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    // The input can go only after waitpid, since sox reads it while running; the output has to
    // last until readRaw is done.
    std::remove(in.c_str());
    const bool ran = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool read = ran && readRaw(out, buffer);
    std::remove(out.c_str());
    if (!read && error) *error = spawned != 0 ? "cannot run sox (is it installed?)" : "sox failed";
    return read;
}
