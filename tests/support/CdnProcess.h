// Runs the song-cdn program on a free loopback port for one test and stops it afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackServerProcess.h"

namespace korvane_test {

class CdnProcess : public LoopbackServerProcess {
public:
    explicit CdnProcess(std::vector<std::string> args) : LoopbackServerProcess(SONG_CDN_EXE, std::move(args)) {}
};

}  // namespace korvane_test
