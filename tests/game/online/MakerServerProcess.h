// Runs the maker-server program on a free loopback port and stops it afterwards; admin() switches its
// replies between cases.
#pragma once

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace korvane_test {

class MakerServerProcess {
public:
    /// Starts `maker-server --port 0 --admin` plus `args`; port() is 0 if it did not come up within 10 s.
    explicit MakerServerProcess(std::vector<std::string> args) {
        args.insert(args.begin(), {MAKER_SERVER_EXE, "--port", "0", "--admin"});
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

    ~MakerServerProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0) close(m_out);
    }

    int port() const { return m_port; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    /// POSTs an admin command ("/admin/reply?mode=nested"); true for a 200.
    bool admin(const std::string& target) const {
        httplib::Client client("127.0.0.1", m_port);
        auto res = client.Post(target.c_str());
        return res && res->status == 200;
    }
    /// The requests the server received, one "METHOD target" a line.
    std::vector<std::string> requests() const {
        httplib::Client client("127.0.0.1", m_port);
        auto res = client.Get("/admin/requests");
        std::vector<std::string> lines;
        if (!res) return lines;
        size_t start = 0;
        for (size_t nl; (nl = res->body.find('\n', start)) != std::string::npos; start = nl + 1) {
            lines.push_back(res->body.substr(start, nl - start));
        }
        return lines;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_port = 0;
};

}  // namespace korvane_test
