// song-cdn: the local song CDN and time service (see --help).
#include <csignal>
#include <cstdio>
#include <thread>

#include "CdnConfig.h"
#include "SongCdnServer.h"

extern char** environ;

int main(int argc, char** argv) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    songcdn::CdnConfig config;
    std::string message;
    int exitCode = 0;
    if (!songcdn::CdnConfig::parse(argc, argv, environment, config, message, exitCode)) {
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }

    // Signals are taken by one thread with sigwait, so stopping the server never runs inside a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    songcdn::SongCdnServer server(config);
    int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "song-cdn: cannot listen on %s:%d\n", config.host.c_str(), config.port);
        return 1;
    }
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    waiter.detach();
    std::printf("song-cdn: listening on http://%s:%d/\n", config.host.c_str(), port);
    std::fflush(stdout);
    bool served = server.listen();
    return served ? 0 : 1;
}
