// Runs one of the project's loopback servers (the song CDN, the maker's server) on a free port for one test
// and stops it afterwards. The server prints "listening on http://127.0.0.1:PORT" when it is ready.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace korvane_test {

class LoopbackServerProcess {
public:
    /// Starts `program --port 0 --admin` plus `args`; port() is 0 if it did not come up within 10 s.
    LoopbackServerProcess(const char* program, std::vector<std::string> args) {
        args.insert(args.begin(), {program, "--port", "0", "--admin"});
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        std::string line;
        pollfd wait{m_out, POLLIN, 0};
        while (m_pid > 0 && line.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
            char buffer[256];
            ssize_t got = read(m_out, buffer, sizeof buffer);
            if (got <= 0) break;
            line.append(buffer, static_cast<size_t>(got));
        }
        const std::string marker = "listening on http://127.0.0.1:";
        size_t at = line.find(marker);
        if (at != std::string::npos) m_port = std::stoi(line.substr(at + marker.size()));
    }

    LoopbackServerProcess(const LoopbackServerProcess&) = delete;
    LoopbackServerProcess& operator=(const LoopbackServerProcess&) = delete;

    ~LoopbackServerProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0) close(m_out);
    }

    int port() const { return m_port; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_port = 0;
};

}  // namespace korvane_test
