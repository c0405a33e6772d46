#include "SongCdnServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "data/md5.h"

namespace songcdn {

namespace {

constexpr long long kStampShift = 8 * 3600;  // the stamp is the wall clock of UTC+8
constexpr size_t kPiece = 16 * 1024;

// Seconds since the epoch of a "%Y%m%d%H%M" stamp of UTC+8, or false when it is no real minute.
bool stampToEpoch(const std::string& stamp, long long& epoch) {
    // The caller must pass digits only, since stoi throws on a field that doesn't start with a
    // number. For requests the route's pattern sees to that.
    if (stamp.size() != 12) return false;
    std::tm t{};
    t.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
    t.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
    t.tm_mday = std::stoi(stamp.substr(6, 2));
    t.tm_hour = std::stoi(stamp.substr(8, 2));
    t.tm_min = std::stoi(stamp.substr(10, 2));
    // timegm doesn't refuse impossible dates but carries them over: 202502300000 (30 February)
    // becomes 2 March. Formatting the result again gives 202503020000, and the difference exposes
    // the bad stamp.
    time_t shifted = timegm(&t);
    std::tm back{};
    char text[16];
    if (!gmtime_r(&shifted, &back) || std::strftime(text, sizeof text, "%Y%m%d%H%M", &back) != 12) return false;
    if (stamp != text) return false;  // 13th month, 61st minute, ...
    // timegm read the fields as UTC although they are eight hours ahead, so those hours come off:
    // 197001010800 gives 28800 and then 0.
    epoch = static_cast<long long>(shifted) - kStampShift;
    return true;
}

// Goes through all characters even after a difference, so the time taken doesn't tell how much of
// a guessed signature was right.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string faultsJson(const Faults& f, long long clockOffset) {
    std::ostringstream out;
    out << "{\"drop-after\":" << f.dropAfter << ",\"delay-ms\":" << f.delayMs << ",\"slow-ms\":" << f.slowMs
        << ",\"status\":" << f.status << ",\"wrong-length\":" << f.wrongLength
        << ",\"unframed\":" << (f.unframed ? 1 : 0) << ",\"bad-time-json\":\"" << f.badTimeJson
        << "\",\"clock-offset\":" << clockOffset << "}";
    return out.str();
}

void sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

SongCdnServer::Verdict SongCdnServer::verify(const std::string& key, const std::string& stamp,
                                             const std::string& signature, const std::string& prefix,
                                             const std::string& name, long long now, int windowSeconds) {
    // The signature comes first, so a request with both a wrong signature and an old stamp is
    // reported as wrongly signed. It covers the prefix as well: a signature for a song doesn't
    // open the file of the same name in reviewList.
    if (!sameText(md5(key + stamp + prefix + name), signature)) return Verdict::BadSignature;
    long long signedAt;
    if (!stampToEpoch(stamp, signedAt)) return Verdict::BadStamp;
    // The stamp is cut to the minute, so a fresh one may lag the clock by up to 59 s more.
    long long age = now - signedAt;
    // With a window of 300, ages from -300 to 359 pass. A stamp of 12:00 is still good at 12:05:59
    // (359) and refused at 12:06:00 (360).
    if (age < -windowSeconds || age > windowSeconds + 59) return Verdict::BadStamp;
    return Verdict::Ok;
}

struct SongCdnServer::Impl {
    CdnConfig config;
    httplib::Server server;
    std::mutex mutex;
    Faults faults;              // guarded by mutex
    long long clockOffset = 0;  // guarded by mutex
    // What was asked, for tests: song addresses (however answered), songs served, time requests.
    std::atomic<long long> songRequests{0}, songsServed{0}, timeRequests{0};

    explicit Impl(const CdnConfig& c) : config(c), faults(c.faults), clockOffset(c.clockOffset) {}

    // Copies both values under one lock, so a request sees a matching pair. The handlers then
    // sleep and read files without holding the mutex; otherwise an injected delay would block
    // every other request that needs it.
    void snapshot(Faults& f, long long& offset) {
        std::lock_guard<std::mutex> lock(mutex);
        f = faults;
        offset = clockOffset;
    }

    // The format must take a string and then an int, in that order, as the compiler can't check it
    // here.
    static void say(const char* format, const std::string& a, int b) {
        std::fprintf(stderr, format, a.c_str(), b);
        std::fflush(stderr);
    }

    // Refusals carry the headers too: a browser hides the status of an answer without them, and the game
    // tells a refused address (it signs again) from an unreachable CDN by that status.
    void allowCrossOrigin(httplib::Response& res) const {
        if (config.allowOrigin.empty()) return;
        res.set_header("Access-Control-Allow-Origin", config.allowOrigin);
        // The transfer checks the body against the announced length.
        res.set_header("Access-Control-Expose-Headers", "Content-Length");
    }

    void answerPreflight(const httplib::Request& req, httplib::Response& res) const {
        allowCrossOrigin(res);
        res.set_header("Access-Control-Allow-Methods", "GET");
        // The signed address is the only access control, so whatever headers the page sends are let through
        // (the game's requests carry none of their own today).
        std::string asked = req.get_header_value("Access-Control-Request-Headers");
        // The requested header names are sent back as they came; without them a browser would
        // refuse to send a request with custom headers.
        if (!asked.empty()) res.set_header("Access-Control-Allow-Headers", asked);
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
    }

    void serveSong(const httplib::Request& req, httplib::Response& res) {
        allowCrossOrigin(res);
        Faults f;
        long long offset;
        snapshot(f, offset);
        ++songRequests;
        sleepMs(f.delayMs);
        const std::string stamp = req.matches[1], signature = req.matches[2], prefix = req.matches[3],
                          name = req.matches[4];
        long long now = static_cast<long long>(std::time(nullptr)) + offset;
        Verdict verdict = verify(config.key, stamp, signature, prefix, name, now, config.windowSeconds);
        if (verdict != Verdict::Ok) {
            res.status = 403;
            res.set_content(verdict == Verdict::BadSignature ? "bad signature\n" : "stale or malformed stamp\n",
                            "text/plain");
            // Only the name is logged: the stamp and signature together are a credential while fresh.
            say("song-cdn: %s refused (%d)\n", name, res.status);
            return;
        }
        std::string path = config.root + "/" + (prefix == "/mp3/" ? "" : "reviewList/") + name;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        if (!in) {
            res.status = 404;
            res.set_content("no such song\n", "text/plain");
            say("song-cdn: %s not found (%d)\n", name, res.status);
            return;
        }
        if (f.status) {
            res.status = f.status;
            res.set_content("injected status\n", "text/plain");
            say("song-cdn: %s fault status %d\n", name, f.status);
            return;
        }
        auto body = std::make_shared<std::string>(bytes.str());
        long long size = static_cast<long long>(body->size());
        long long announced = std::max(0LL, size + f.wrongLength);
        long long limit = f.dropAfter >= 0 ? std::min(size, f.dropAfter) : size;
        int slowMs = f.slowMs;
        if (f.unframed) {
            // Without a length the body ends when the connection closes. Ending the provider with false
            // closes it at once, for a whole body and a cut alike (a finished one would keep it open for the
            // keep-alive time, which the client would wait out).
            res.set_content_provider("audio/mpeg", [body, limit, slowMs](size_t at, httplib::DataSink& sink) {
                long long sent = static_cast<long long>(at);
                if (sent >= limit) return false;
                sleepMs(slowMs);
                long long piece = std::min(static_cast<long long>(kPiece), limit - sent);
                sink.write(body->data() + at, static_cast<size_t>(piece));
                return true;
            });
            ++songsServed;
            say("song-cdn: %s served unframed (%d)\n", name, 200);
            return;
        }
        res.set_content_provider(
            static_cast<size_t>(announced), "audio/mpeg",
            [body, limit, announced, slowMs](size_t at, size_t, httplib::DataSink& sink) {
                long long from = static_cast<long long>(at);
                // Ending before the announced length makes the library drop the line.
                if (from >= limit) return false;
                sleepMs(slowMs);
                long long piece = std::min({static_cast<long long>(kPiece), limit - from, announced - from});
                sink.write(body->data() + at, static_cast<size_t>(piece));
                return true;
            });
        ++songsServed;
        say("song-cdn: %s served (%d)\n", name, 200);
    }

    // A request for another api value is answered 404 before the delay and isn't counted.
    void serveTime(const httplib::Request& req, httplib::Response& res) {
        allowCrossOrigin(res);
        if (req.get_param_value("api") != "mtop.common.getTimestamp") {
            res.status = 404;
            return;
        }
        Faults f;
        long long offset;
        snapshot(f, offset);
        ++timeRequests;
        sleepMs(f.delayMs);
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // The offset is in seconds and the reply in milliseconds. It is the same offset the song
        // check uses, so a client that signs by this time stays in step with a shifted clock.
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + offset * 1000;
        std::string json = "{\"data\":{\"t\":\"" + std::to_string(ms) + "\"}}";
        if (f.badTimeJson == "garbage") json = "<html>not json";
        if (f.badTimeJson == "no-data") json = "{\"ret\":[\"FAIL\"]}";
        if (f.badTimeJson == "no-t") json = "{\"data\":{}}";
        res.set_content(json, "application/json");
    }

    // A plain text comparison with the IPv4 and IPv6 loopback addresses and the IPv4 one as an
    // IPv6 socket reports it. Other addresses of the 127 range don't match.
    static bool fromLoopback(const httplib::Request& req) {
        return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
    }

    void routes() {
        // Four groups are captured: stamp, signature, prefix and name. The reviewList part is a
        // non-capturing group, so the name stays number 4, as serveSong() expects. Upper-case
        // signatures don't match the route and never reach the check.
        const char* songPattern = R"(/(\d{12})/([0-9a-f]{32})(/mp3/(?:reviewList/)?)([A-Za-z0-9_-][A-Za-z0-9._-]*))";
        server.Get(songPattern, [this](const httplib::Request& req, httplib::Response& res) { serveSong(req, res); });
        server.Get("/rest/api3.do",
                   [this](const httplib::Request& req, httplib::Response& res) { serveTime(req, res); });
        if (!config.allowOrigin.empty()) {
            auto preflight = [this](const httplib::Request& req, httplib::Response& res) { answerPreflight(req, res); };
            server.Options(songPattern, preflight);
            server.Options("/rest/api3.do", preflight);
        }
        // Without the admin setting the endpoints below are not registered at all, so the library
        // answers them as unknown paths.
        if (!config.admin) return;
        server.Get("/admin/faults", [this](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) return void(res.status = 403);
            std::lock_guard<std::mutex> lock(mutex);
            res.set_content(faultsJson(faults, clockOffset), "application/json");
        });
        server.Post("/admin/faults", [this](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) return void(res.status = 403);
            std::lock_guard<std::mutex> lock(mutex);
            // Changes are collected in copies and stored only after the last one is accepted. With
            // "delay-ms=50&status=42" the status is refused, the answer is 400 and the delay stays
            // as it was. The lock is held throughout, so two such requests can't overwrite each
            // other's changes.
            Faults next = faults;
            long long offset = clockOffset;
            for (const auto& param : req.params) {
                bool ok = param.first == "clock-offset" ? (std::istringstream(param.second) >> offset).eof()
                                                        : setFault(next, param.first, param.second);
                if (!ok) {
                    res.status = 400;
                    res.set_content("bad switch '" + param.first + "'\n", "text/plain");
                    return;
                }
            }
            faults = next;
            clockOffset = offset;
            res.set_content(faultsJson(faults, clockOffset), "application/json");
        });
        server.Get("/admin/stats", [this](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) return void(res.status = 403);
            res.set_content("{\"song-requests\":" + std::to_string(songRequests) +
                                ",\"songs-served\":" + std::to_string(songsServed) +
                                ",\"time-requests\":" + std::to_string(timeRequests) + "}",
                            "application/json");
        });
        // Turns all faults off, including those given at the start, whereas the clock offset
        // returns to its configured value. The counters start again from 0.
        server.Post("/admin/reset", [this](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) return void(res.status = 403);
            std::lock_guard<std::mutex> lock(mutex);
            faults = Faults();
            clockOffset = config.clockOffset;
            songRequests = songsServed = timeRequests = 0;
            res.set_content(faultsJson(faults, clockOffset), "application/json");
        });
    }
};

// The routes are in place before the server can listen. Their handlers keep a pointer to the Impl,
// which stays at one address for the server's whole life.
SongCdnServer::SongCdnServer(const CdnConfig& config) : m_impl(std::make_unique<Impl>(config)) {
    m_impl->routes();
}

SongCdnServer::~SongCdnServer() {
    stop();
}

// With port 0 the system picks the port and the library returns it, so callers must use this
// result rather than the configured number.
int SongCdnServer::bind() {
    if (m_impl->config.port == 0) return m_impl->server.bind_to_any_port(m_impl->config.host);
    return m_impl->server.bind_to_port(m_impl->config.host, m_impl->config.port) ? m_impl->config.port : -1;
}

bool SongCdnServer::listen() {
    return m_impl->server.listen_after_bind();
}

void SongCdnServer::stop() {
    m_impl->server.stop();
}

}  // namespace songcdn
