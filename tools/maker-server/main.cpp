// maker-server: a local stand-in for the maker's server (see --help).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MakerServer.h"
#include "tools/common/ServeUntilSignalled.h"

namespace {

// The defaults and the reply modes are written out by hand here, so a change to Options or
// replyModes() has to be repeated in this text.
const char* const kUsage =
    R"(maker-server: a local stand-in for the maker's server, for Korvane's tests and manual runs.

Answers, in the server's envelope {"Code":200,"Data":...,"Message":""}:
  GET  /api/OnlineParam?sn=SN                 the parameters (--param)
  GET  /api/WorldBestRecord/List?sn=SN        the best record of every type submitted so far
  POST /api/WorldBestRecord/Set?sn=SN&type=T&record=R&sign=S
                                              S must be the SHA-1 (40 lower-case hex digits) of
                                              "sn=SN&type=T&record=R&key=KEY"; the best of each type is kept
  GET|POST /api/Promotion?type=T&sn=ID[&installed=APPS]
                                              a small JSON object naming the type and the id

Options:
  --host HOST        address to listen on (default 127.0.0.1)
  --port N           port, 0 for any free one (default 8471); the port is printed at start
  --key KEY          signing key of the records (default from $KORVANE_RECORD_KEY, else korvane-records)
  --param KEY=VALUE  a parameter to answer (repeatable; the first one replaces the built-in pair)
  --reply MODE       how the envelope services answer: ok, malformed, truncated (half the JSON),
                     dropped (connection cut mid-body), nested (100000 levels deep), no-message,
                     code-500, status-500 (HTTP 500; promotions too), skips (bad elements among good ones)
  --delay-ms N       wait N ms before every reply
  --admin            enable, for loopback peers only: POST /admin/reply?mode=MODE[&delay-ms=N],
                     GET /admin/requests (one "METHOD target" line per request), POST /admin/reset
  --help             this text
)";

// Compares against the server's own list, exactly and with case, so a mode added to replyModes()
// is accepted here without another edit.
bool knownMode(const std::string& mode) {
    for (const std::string& m : makerserver::MakerServer::replyModes()) {
        if (m == mode) return true;
    }
    return false;
}

// Accepts a decimal number only if it fills the whole text: "80x" leaves `end` at the 'x' and is
// refused. An empty text needs its own test, because strtol then leaves `end` on the terminating
// zero as if all had been read. A number too big for long comes back as the largest long, which
// the range test refuses for the limits used below. `out` keeps its old value on failure.
bool toInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    makerserver::Options options;
    // Read before the flags, so --key overrides it. A variable that is set but empty counts as
    // unset and leaves the built-in key.
    if (const char* key = std::getenv("KORVANE_RECORD_KEY"); key && *key) options.key = key;
    bool ownParams = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Flags without a value are handled before the check for a following argument; otherwise
        // --admin as the last word would be refused.
        if (flag == "--admin") {
            options.admin = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "maker-server: %s needs a value (see --help)\n", flag.c_str());
            return 2;
        }
        // The next word is taken as the value whatever it looks like, even if it starts with
        // dashes.
        const char* value = argv[++i];
        bool ok = true;
        if (flag == "--host") {
            options.host = value;
        } else if (flag == "--port") {
            ok = toInt(value, 0, 65535, options.port);
        } else if (flag == "--key") {
            options.key = value;
            ok = !options.key.empty();
        } else if (flag == "--param") {
            // The first '=' splits the pair: "a=b=c" gives "a" and "b=c", "a=" gives an empty
            // value, and "=b" is refused for its empty name.
            const char* eq = std::strchr(value, '=');
            ok = eq && eq != value;
            if (ok) {
                // Only the first --param clears the built-in pairs; later ones add to the list, in
                // order and with repeated names kept.
                if (!ownParams) options.params.clear();
                ownParams = true;
                options.params.emplace_back(std::string(value, eq), std::string(eq + 1));
            }
        } else if (flag == "--reply") {
            options.reply = value;
            ok = knownMode(options.reply);
        } else if (flag == "--delay-ms") {
            ok = toInt(value, 0, 600000, options.delayMs);
        } else {
            std::fprintf(stderr, "maker-server: unknown option %s (see --help)\n", flag.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "maker-server: bad value for %s (see --help)\n", flag.c_str());
            return 2;
        }
    }

    return toolserver::serveUntilSignalled<makerserver::MakerServer>("maker-server", options);
}
