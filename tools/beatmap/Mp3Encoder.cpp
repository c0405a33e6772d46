#include "Mp3Encoder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

std::vector<int16_t> interleave(const StereoBuffer& buffer) {
    std::vector<int16_t> pcm(buffer.frames() * 2);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        pcm[2 * i] = static_cast<int16_t>(std::lround(std::clamp(buffer.left[i], -1.0f, 1.0f) * 32767.0f));
        pcm[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(buffer.right[i], -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

}  // namespace

bool Mp3Encoder::encode(const StereoBuffer& buffer, const std::string& path, int kbps, std::string* error) {
    const std::string temporary = path + ".part";
    const std::string rate = std::to_string(kbps);
    const char* argv[] = {"lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian",
                          "-m", "j", "--cbr", "-b", rate.c_str(), "-q", "5", "--noreplaygain", "-", temporary.c_str(),
                          nullptr};
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        if (error) *error = "cannot make a pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "lame", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (spawned != 0) {
        close(pipeFds[1]);
        if (error) *error = "cannot run lame (is it installed?)";
        return false;
    }
    const std::vector<int16_t> pcm = interleave(buffer);
    const auto* bytes = reinterpret_cast<const char*>(pcm.data());
    size_t left = pcm.size() * sizeof(int16_t);
    bool written = true;
    while (left > 0) {
        const ssize_t n = write(pipeFds[1], bytes, left);
        if (n <= 0) {
            written = false;
            break;
        }
        bytes += n;
        left -= static_cast<size_t>(n);
    }
    close(pipeFds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(temporary.c_str());
        if (error) *error = "lame failed";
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
