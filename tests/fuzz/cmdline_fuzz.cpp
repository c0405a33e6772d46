// The command line: the input is split at zero bytes into arguments.
#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop/CommandLine.h"
#include "host/desktop/HostOptions.h"

// Builds an argument list behind a fixed program name and parses it. The last piece is added after
// the loop, so empty input still gives one empty argument.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"korvane"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    // Pointers are taken only once args is complete, because further growth could move the
    // strings.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    host::HostOptions options;
    std::string error;
    host::CommandLine::parse(static_cast<int>(argv.size()), argv.data(), options, error);
    return 0;
}
