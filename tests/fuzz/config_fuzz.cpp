// The configuration file of the desktop host.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "host/desktop/HostConfig.h"

// Loads the input as a configuration file. place() returns the bare name, so the scratch folder is
// put in front to form the full path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::scratch() + fuzz::place("korvane.conf", data, size);
    host::HostConfig config;
    std::vector<std::string> messages;
    config.loadFile(path, messages);
    return 0;
}
