// `korvane --import FILE...`: imports each file into the player's own music, one after another, and prints
// one JSON line per file (the new song, or why it was refused). Needs no window.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace host {

class ImportMode {
public:
    /// Imports every file, writing the lines to `out`; 0 when every file imported (or was there already).
    static int run(const std::vector<std::string>& files, std::FILE* out);
};

}  // namespace host
