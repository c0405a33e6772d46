#include "CdnConfig.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace songcdn {

namespace {

// The whole text must be one decimal number: "12a" leaves `end` at the 'a' and fails. strtoll
// reports overflow only through errno and never clears it, so errno is set to 0 first; an old
// error would otherwise refuse a good number.
bool toInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

// The range is tested while the value is still 64 bits wide. Narrowing first would turn 4294967297
// into 1 and let it pass as a port. `out` is written only on success.
bool toInt(const std::string& text, int& out, long long low, long long high) {
    long long value;
    if (!toInt(text, value) || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// "*" or scheme://host[:port] without a path: the value goes into a response header as it is.
bool validOrigin(const std::string& value) {
    if (value == "*") return true;
    size_t scheme = value.find("://");
    if (scheme == std::string::npos || scheme == 0 || scheme + 3 == value.size()) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        bool hostChar = c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (i >= scheme && i < scheme + 3) continue;
        if (!std::isalnum(static_cast<unsigned char>(c)) && !(i > scheme && hostChar)) return false;
    }
    return true;
}

// One setting by flag name; shared by the environment, the flags and the admin endpoint.
bool setOption(CdnConfig& config, const std::string& name, const std::string& value) {
    // These setters assign first and then test for an empty text, so a refused empty value has
    // already replaced the old one. The caller has to give up on false, as parse() does.
    if (name == "host") return !(config.host = value).empty();
    if (name == "port") return toInt(value, config.port, 0, 65535);
    if (name == "root") return !(config.root = value).empty();
    if (name == "key") return !(config.key = value).empty();
    // The limit of one year, 31536000 seconds, fits an int and leaves room for the 59 seconds that
    // the stamp check adds.
    if (name == "window") return toInt(value, config.windowSeconds, 0, 365LL * 24 * 3600);
    if (name == "clock-offset") return toInt(value, config.clockOffset);
    // The origin is checked before it is stored. The test after the assignment only turns it into
    // a true result, since a valid origin is never empty.
    if (name == "allow-origin") return validOrigin(value) && !(config.allowOrigin = value).empty();
    return setFault(config.faults, name, value);
}

}  // namespace

bool setFault(Faults& faults, const std::string& name, const std::string& value) {
    if (name == "drop-after") return toInt(value, faults.dropAfter) && faults.dropAfter >= -1;
    if (name == "delay-ms") return toInt(value, faults.delayMs, 0, 600000);
    if (name == "slow-ms") return toInt(value, faults.slowMs, 0, 600000);
    if (name == "status") return toInt(value, faults.status, 0, 599) && (faults.status == 0 || faults.status >= 100);
    if (name == "wrong-length") return toInt(value, faults.wrongLength);
    if (name == "unframed") {
        if (value != "0" && value != "1") return false;
        faults.unframed = value == "1";
        return true;
    }
    if (name == "bad-time-json") {
        if (value != "" && value != "off" && value != "garbage" && value != "no-data" && value != "no-t") return false;
        faults.badTimeJson = value == "off" ? "" : value;
        return true;
    }
    return false;
}

std::string CdnConfig::usage() {
    // The raw string ends at the first closing parenthesis directly followed by a double quote, so
    // that pair can't be used inside the text.
    return R"(song-cdn: the local song CDN and time service for Korvane.

Serves the song files of a folder, but only under signed addresses
  /<T>/<H>/mp3/<name>             file <root>/<name>
  /<T>/<H>/mp3/reviewList/<name>  file <root>/reviewList/<name>
where T is the minute-stamp %Y%m%d%H%M of UTC+8 and H = md5(key + T + "/mp3/" [+ "reviewList/"] + name) in
lower-case hex. T must lie within the window of the server's clock. Names are letters, digits, '.', '_', '-'.
A bad signature or stamp answers 403, a missing file 404.
Also answers GET /rest/api3.do?api=mtop.common.getTimestamp with {"data":{"t":"<milliseconds>"}}.

Usage: song-cdn [options]
  --host ADDR          address to listen on (default 127.0.0.1; env KORVANE_CDN_HOST)
  --port N             port, 0 = any free one (default 8470; env KORVANE_CDN_PORT)
  --root DIR           folder of the song files (default .; env KORVANE_CDN_ROOT)
  --key KEY            signing key (default "korvane8", for local use; env KORVANE_CDN_KEY, which keeps
                       a real key out of the process list)
  --window SECONDS     accepted distance of a minute-stamp from the clock (default 300; env KORVANE_CDN_WINDOW)
  --clock-offset SECS  shift the server's clock (default 0; env KORVANE_CDN_CLOCK_OFFSET)
  --allow-origin O     answer songs, refusals and the time with CORS headers for the page origin O
                       (scheme://host:port, or *) and answer their preflight OPTIONS requests, so a
                       browser build served from O can download (env KORVANE_CDN_ALLOW_ORIGIN)
  --admin              enable the admin endpoints for loopback peers (env KORVANE_CDN_ADMIN=1):
                         GET /admin/faults, POST /admin/faults?NAME=VALUE&..., POST /admin/reset,
                         GET /admin/stats (requests of song addresses, songs served, time requests
                         since the start or the last reset)
                       where NAME is a fault switch below or clock-offset; POSTs carry an empty body
                       (curl -d '' 'http://127.0.0.1:8470/admin/faults?drop-after=1000')
Fault switches (for tests; all off by default):
  --drop-after N       close the connection after N bytes of a song's body
  --delay-ms N         wait N ms before every reply
  --slow-ms N          wait N ms before each 16 KiB piece of a song
  --status N           answer song requests with HTTP status N
  --wrong-length N     announce a song's length N bytes longer (negative: shorter) than it is
  --unframed 1         send songs with neither a length nor chunked framing: the body ends when the
                       server closes the connection, as some CDNs do (0: off)
  --bad-time-json M    time-service reply: garbage (not JSON), no-data, no-t, or off
  --help               this text
Once listening it prints "song-cdn: listening on http://HOST:PORT/" on standard output.
)";
}

bool CdnConfig::parse(int argc, const char* const* argv, const std::vector<std::string>& environment, CdnConfig& config,
                      std::string& message, int& exitCode) {
    // Maps variables to the flag names setOption() knows. KORVANE_CDN_ADMIN is handled apart from
    // the table because its flag takes no value.
    static const struct {
        const char* variable;
        const char* option;
    } kEnvironment[] = {
        {"KORVANE_CDN_HOST", "host"},
        {"KORVANE_CDN_PORT", "port"},
        {"KORVANE_CDN_ROOT", "root"},
        {"KORVANE_CDN_KEY", "key"},
        {"KORVANE_CDN_WINDOW", "window"},
        {"KORVANE_CDN_CLOCK_OFFSET", "clock-offset"},
        {"KORVANE_CDN_ALLOW_ORIGIN", "allow-origin"},
    };
    for (const std::string& entry : environment) {
        size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        // Split at the first '=', so a value such as a key may contain further ones.
        std::string name = entry.substr(0, equals), value = entry.substr(equals + 1);
        if (name == "KORVANE_CDN_ADMIN") config.admin = value == "1";
        for (const auto& known : kEnvironment) {
            // A variable that is set but empty is not ignored: an empty KORVANE_CDN_PORT or
            // KORVANE_CDN_KEY stops the start with exit code 2.
            if (name == known.variable && !setOption(config, known.option, value)) {
                message = "song-cdn: bad value in " + name + "\n";
                exitCode = 2;
                return false;
            }
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            message = usage();
            exitCode = 0;
            return false;
        }
        if (arg == "--admin") {
            config.admin = true;
            continue;
        }
        // The order of the tests matters: the prefix makes substr(2) valid, and the count is
        // checked before argv[i + 1] is read. Unknown names, bad values and a missing value all
        // end in the same message.
        if (arg.rfind("--", 0) != 0 || i + 1 >= argc || !setOption(config, arg.substr(2), argv[i + 1])) {
            message = "song-cdn: bad or incomplete option '" + arg + "' (see --help)\n";
            exitCode = 2;
            return false;
        }
        ++i;
    }
    return true;
}

}  // namespace songcdn
