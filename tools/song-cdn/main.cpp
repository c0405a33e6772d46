// song-cdn: the local song CDN and time service (see --help).
#include <cstdio>

#include "CdnConfig.h"
#include "SongCdnServer.h"
#include "tools/common/ServeUntilSignalled.h"

extern char** environ;

int main(int argc, char** argv) {
    std::vector<std::string> environment;
    // The environment block ends with a null pointer rather than having a count.
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    songcdn::CdnConfig config;
    std::string message;
    int exitCode = 0;
    if (!songcdn::CdnConfig::parse(argc, argv, environment, config, message, exitCode)) {
        // Help goes to standard output, so it can be piped; error messages go to standard error
        // and leave standard output empty.
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }

    return toolserver::serveUntilSignalled<songcdn::SongCdnServer>("song-cdn", config);
}
