// Settings of the local song CDN: where it listens, what it serves, its signing key and clock, and the fault
// switches tests use. Read from the environment first, then from command-line flags (flags win).
#pragma once

#include <string>
#include <vector>

namespace songcdn {

/// Injected failures; all off by default.
struct Faults {
    long long dropAfter = -1;   // close the connection after this many body bytes (-1: off)
    int delayMs = 0;            // wait before every reply
    int slowMs = 0;             // wait before each 16 KiB piece of a song
    int status = 0;             // answer song requests with this status instead (0: off)
    long long wrongLength = 0;  // announce the song's size plus this many bytes
    bool unframed = false;      // send a song without a length, ending its body by closing the connection
    std::string badTimeJson;    // "", "garbage", "no-data" or "no-t"
};

struct CdnConfig {
    std::string host = "127.0.0.1";
    int port = 8470;  // 0: any free port (printed at start)
    std::string root = ".";
    /// The default is public and for local use only; real deployments set KORVANE_CDN_KEY.
    std::string key = "korvane8";
    int windowSeconds = 300;    // accepted distance between a minute-stamp and the server's clock
    long long clockOffset = 0;  // seconds added to the server's clock
    bool admin = false;         // the /admin/ endpoints (loopback peers only)
    /// The page origin allowed to read songs and the time across origins (a browser build served from
    /// elsewhere); empty: no CORS headers, as a phone needs none.
    std::string allowOrigin;
    Faults faults;

    /// Fills `config` from `environ`-style "NAME=value" strings, then from argv. On bad input or --help it
    /// answers false with the text to print in `message` (and `exitCode` 0 for --help, 2 for an error).
    static bool parse(int argc, const char* const* argv, const std::vector<std::string>& environment, CdnConfig& config,
                      std::string& message, int& exitCode);
    static std::string usage();
};

/// Applies one fault switch by its flag name without dashes ("drop-after", "status", ...); false if unknown
/// or the value is bad.
bool setFault(Faults& faults, const std::string& name, const std::string& value);

}  // namespace songcdn
