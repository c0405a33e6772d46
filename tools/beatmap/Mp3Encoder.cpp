/*
 * Encoding writes the buffer as a 16-bit WAV beside the target, runs lame on it as a child
 * process, waits for it and renames the result into place. The target name is touched only once
 * lame has succeeded, so an older file there survives a failed run. The WAV writer needs no
 * encoder and can be called on its own.
 */
#include "Mp3Encoder.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

// The cast drops the fraction, so half is added away from zero first: 0.5 scales to 16383.5 and
// becomes 16384. The ends are symmetric, 32767 and -32767.
int16_t toPcm(float v) {
    const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(scaled >= 0.0f ? scaled + 0.5f : scaled - 0.5f);
}

std::vector<int16_t> interleave(const StereoBuffer& buffer) {
    std::vector<int16_t> pcm(buffer.frames() * 2);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        pcm[2 * i] = toPcm(buffer.left[i]);
        pcm[2 * i + 1] = toPcm(buffer.right[i]);
    }
    return pcm;
}

}  // namespace

bool Mp3Encoder::encode(const StereoBuffer& buffer, const std::string& path, int kbps, std::string* error) {
    // lame reads the PCM from a WAV file: its raw-input mode warns when built with libsndfile.
    const std::string wav = path + ".wav.part";
    const std::string temporary = path + ".part";
    if (!writeWav(buffer, wav)) {
        if (error) *error = "cannot write " + wav;
        return false;
    }
    const std::string rate = std::to_string(kbps);
    // Points into `rate`, `wav` and `temporary`, which must outlive the spawn. No shell is
    // involved, so a path with spaces stays one argument.
    const char* argv[] = {"lame",      "--quiet",         "-m",   "j", "--cbr",
                          "-b",        rate.c_str(),      "-q",   "7", "--noreplaygain",
                          wav.c_str(), temporary.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "lame", nullptr, nullptr, const_cast<char**>(argv), environ);
    int status = 0;
    // The WAV may be removed only after this wait, as lame reads it while running.
    if (spawned == 0) waitpid(pid, &status, 0);
    std::remove(wav.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; a lame
    // killed by a signal counts as failed.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(temporary.c_str());
        if (error) *error = spawned != 0 ? "cannot run lame (is it installed?)" : "lame failed";
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        if (error) *error = "cannot move the encoded file into place";
        return false;
    }
    return true;
}

bool Mp3Encoder::writeWav(const StereoBuffer& buffer, const std::string& path) {
    const std::vector<int16_t> pcm = interleave(buffer);
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * sizeof(int16_t));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples. 100 frames give 400 data bytes and 436 here.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(kSampleRate);
    u32(kSampleRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
    return static_cast<bool>(out);
}
