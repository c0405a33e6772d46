// The desktop host's command-line flags: one table entry per flag (name, argument, help, how it fills
// HostOptions, or the configuration key it sets), from which both the parser and --help are made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/ConfigKey.h"
#include "host/desktop/HostOptions.h"

namespace host {

class CommandLine {
public:
    enum class Result { Run, Help, Version, Error };

    struct Flag {
        std::string name;      // "--data-dir"
        std::string argument;  // "DIR"; empty for a switch
        std::string help;
        /// Stores the argument (empty for a switch); false when it is not acceptable.
        std::function<bool(HostOptions& options, const std::string& value)> apply;
        /// Instead of `apply`: the configuration key the flag sets (a switch sets "1"), checked by the key.
        const engine::ConfigKey* key = nullptr;
    };

    /// Fills `options` from argv[1..]. On Error, `error` says which argument was wrong.
    static Result parse(int argc, const char* const* argv, HostOptions& options, std::string& error);
    /// The --help text: every flag of the table with its argument and help.
    static std::string usage();
    static const std::vector<Flag>& flags();
};

}  // namespace host
