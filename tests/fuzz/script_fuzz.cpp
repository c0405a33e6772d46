// Scripts of the scripted driver (--script).
#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop/Script.h"

// Parses the input as a script into fresh outputs and ignores both the commands and the error
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<host::ScriptCommand> commands;
    std::string error;
    host::Script::parse(std::string(reinterpret_cast<const char*>(data), size), commands, error);
    return 0;
}
