// Runs a loopback tool server in the foreground until SIGINT or SIGTERM, the shared main of the local
// servers (the song CDN, the maker's server).
#pragma once

#include <csignal>
#include <cstdio>
#include <thread>

namespace toolserver {

// Server: constructed from Config, bind() -> port or < 0, listen() blocking -> ok, stop() from any thread.
// Config: host and port it was asked for. Returns the process's exit code.
template <class Server, class Config>
int serveUntilSignalled(const char* name, const Config& config) {
    // Signals are blocked before the server starts its threads (they inherit the mask) and taken by one
    // thread with sigwait, so stopping the server never runs inside a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Server server(config);
    int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "%s: cannot listen on %s:%d\n", name, config.host.c_str(), config.port);
        return 1;
    }
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    waiter.detach();
    std::printf("%s: listening on http://%s:%d/\n", name, config.host.c_str(), port);
    std::fflush(stdout);
    return server.listen() ? 0 : 1;
}

}  // namespace toolserver
