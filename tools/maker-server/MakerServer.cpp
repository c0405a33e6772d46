#include "MakerServer.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "data/SHA1.h"

namespace makerserver {

namespace {

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Goes through all the bytes instead of stopping at the first difference, so the time taken does
// not tell where two texts of equal length differ.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Accepts a whole decimal number only: "12x" fails because the end is not reached, and a value too
// large for long long fails through errno. The function strtoll never clears errno, hence the
// reset. The output may be overwritten even on failure, so check the result before using it.
bool toLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// The data is pasted in as it is and must already be valid JSON, while the message is plain text
// and gets escaped here.
std::string envelope(int code, const std::string& data, const std::string& message) {
    return "{\"Code\":" + std::to_string(code) + ",\"Data\":" + data + ",\"Message\":" + jsonText(message) + "}";
}

// The last form is how an IPv4 loopback client appears on an IPv6 socket.
bool fromLoopback(const httplib::Request& req) {
    return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
}

}  // namespace

// The admin route accepts only these names, so a mode added to answer must be listed here as well.
// The name "ok" has no branch there and simply leaves the body as built.
const std::vector<std::string>& MakerServer::replyModes() {
    static const std::vector<std::string> modes = {"ok",         "malformed", "truncated",  "dropped", "nested",
                                                   "no-message", "code-500",  "status-500", "skips"};
    return modes;
}

struct MakerServer::Impl {
    // Not changed after construction, so the handlers read it without the lock.
    Options options;
    httplib::Server server;
    // Not recursive: begin takes it and releases it before returning, so a handler must not hold
    // it when calling begin.
    std::mutex mutex;
    std::string reply;                  // guarded by mutex
    int delayMs = 0;                    // guarded by mutex
    std::map<int, long long> records;   // guarded by mutex
    std::vector<std::string> requests;  // guarded by mutex: "METHOD /path?query"

    explicit Impl(const Options& o) : options(o), reply(o.reply), delayMs(o.delayMs) {}

    // Notes the request and answers the reply mode, after the configured delay.
    std::string begin(const httplib::Request& req) {
        std::string mode;
        int delay;
        {
            // The lock covers only the log and the copies. The sleep comes after it, so a delayed
            // reply does not hold up other requests, and a mode changed during the delay does not
            // affect this one.
            std::lock_guard<std::mutex> lock(mutex);
            std::string line = req.method + " " + req.target;
            requests.push_back(line);
            mode = reply;
            delay = delayMs;
        }
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return mode;
    }

    // Answers `data` in the envelope, or what the reply mode makes of it.
    static void answer(httplib::Response& res, const std::string& mode, const std::string& data,
                       const std::string& skipped) {
        std::string body = envelope(200, data, "");
        if (mode == "malformed") body = "<html><body>Service Unavailable";
        // Here the HTTP reply is complete and its length correct, but the JSON stops halfway. The
        // "dropped" mode below breaks the transfer itself.
        if (mode == "truncated") body = body.substr(0, body.size() / 2);
        if (mode == "no-message") body = "{\"Code\":200,\"Data\":" + data + "}";
        if (mode == "code-500") body = envelope(500, "[]", "internal error");
        if (mode == "skips") body = envelope(200, skipped, "");
        if (mode == "nested") {
            // Deep enough to reach the nesting limit of a typical recursive parser. The brackets
            // are balanced, so the text is still valid JSON.
            const size_t depth = 100000;
            body =
                "{\"Code\":200,\"Message\":\"\",\"Data\":[" + std::string(depth, '[') + std::string(depth, ']') + "]}";
        }
        if (mode == "status-500") res.status = 500;
        if (mode == "dropped") {
            // The provider is called after this function has returned, so the body is kept alive
            // by a shared pointer.
            auto whole = std::make_shared<std::string>(body);
            // The full length is announced but only half is sent. For a body of 40 bytes the first
            // call writes 20, and the second starts at 20 and returns false, which ends the
            // connection early.
            res.set_content_provider(whole->size(), "application/json",
                                     [whole](size_t at, size_t, httplib::DataSink& sink) {
                                         if (at >= whole->size() / 2) return false;  // the line drops here
                                         sink.write(whole->data(), whole->size() / 2);
                                         return true;
                                     });
            return;
        }
        res.set_content(body, "application/json");
    }

    void onlineParams(const httplib::Request& req, httplib::Response& res) {
        std::string mode = begin(req);
        std::string data = "[";
        for (size_t i = 0; i < options.params.size(); ++i) {
            if (i) data += ",";
            data += "{\"ParamKey\":" + jsonText(options.params[i].first) +
                    ",\"ParamValue\":" + jsonText(options.params[i].second) + "}";
        }
        data += "]";
        // Only "a" and "b" have both a text key and a text value. They stand first and last, so a
        // client that gives up at the first bad entry loses "b".
        const std::string skipped =
            "[{\"ParamKey\":\"a\",\"ParamValue\":\"1\"},{\"ParamKey\":\"no-value\"},{\"ParamValue\":\"no-key\"},"
            "{\"ParamKey\":7,\"ParamValue\":\"number key\"},\"text\",null,{\"ParamKey\":\"b\",\"ParamValue\":\"2\"}]";
        answer(res, mode, data, skipped);
    }

    void listRecords(const httplib::Request& req, httplib::Response& res) {
        std::string mode = begin(req);
        std::string data = "[";
        {
            std::lock_guard<std::mutex> lock(mutex);
            bool first = true;
            // The map is sorted, so the records come out by rising type whatever order they were
            // set in.
            for (const auto& [type, best] : records) {
                if (!first) data += ",";
                first = false;
                data += "{\"Type\":" + std::to_string(type) + ",\"BestRecord\":" + std::to_string(best) + "}";
            }
        }
        data += "]";
        // Only types 1 and 5 are well formed; between them are missing fields, a type given as
        // text, a fractional record and an entry that is an array.
        const std::string skipped =
            "[{\"Type\":1,\"BestRecord\":10},{\"Type\":2},{\"BestRecord\":5},{\"Type\":\"3\",\"BestRecord\":3},"
            "{\"Type\":4,\"BestRecord\":1.5},[1,2],{\"Type\":5,\"BestRecord\":50}]";
        answer(res, mode, data, skipped);
    }

    void setRecord(const httplib::Request& req, httplib::Response& res) {
        begin(req);
        const std::string sn = req.get_param_value("sn"), type = req.get_param_value("type"),
                          record = req.get_param_value("record"), sign = req.get_param_value("sign");
        long long typeValue = 0, recordValue = 0;
        if (!toLong(type, typeValue) || !toLong(record, recordValue)) {
            res.set_content(envelope(400, "null", "bad type or record"), "application/json");
            return;
        }
        const std::string text = "sn=" + sn + "&type=" + type + "&record=" + record + "&key=" + options.key;
        class SHA1 sha;  // "class": the TLS library declares a function SHA1 too
        sha.addBytes(text.data(), text.size());
        if (!sameText(sha.getFingerprint(), sign)) {
            res.set_content(envelope(403, "null", "bad sign"), "application/json");
            std::fprintf(stderr, "maker-server: record of type %s refused (bad sign)\n", type.c_str());
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            long long& best = records[static_cast<int>(typeValue)];
            best = std::max(best, recordValue);
        }
        res.set_content(envelope(200, "null", ""), "application/json");
    }

    // Answers without the envelope and obeys only "status-500" among the modes; the delay still
    // applies.
    void promotion(const httplib::Request& req, httplib::Response& res) {
        std::string mode = begin(req);
        if (mode == "status-500") {
            res.status = 500;
            res.set_content("error", "text/plain");
            return;
        }
        res.set_content("{\"type\":" + jsonText(req.get_param_value("type")) +
                            ",\"sn\":" + jsonText(req.get_param_value("sn")) + ",\"apps\":[]}",
                        "application/json");
    }

    void routes() {
        using Handler = void (Impl::*)(const httplib::Request&, httplib::Response&);
        // Turns a member function into the callable the server expects. Holding this is fine
        // because the server is itself a member and does not outlive it.
        auto bindTo = [this](Handler h) {
            return [this, h](const httplib::Request& req, httplib::Response& res) { (this->*h)(req, res); };
        };
        server.Get("/api/OnlineParam", bindTo(&Impl::onlineParams));
        server.Get("/api/WorldBestRecord/List", bindTo(&Impl::listRecords));
        server.Post("/api/WorldBestRecord/Set", bindTo(&Impl::setRecord));
        server.Get("/api/Promotion", bindTo(&Impl::promotion));
        server.Post("/api/Promotion", bindTo(&Impl::promotion));
        if (!options.admin) return;
        server.Post("/admin/reply", [this](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) return void(res.status = 403);
            std::string mode = req.has_param("mode") ? req.get_param_value("mode") : "ok";
            long long delay = 0;
            const auto& modes = replyModes();
            // Everything is checked before the lock is taken, so a refused request changes
            // nothing. A missing mode means "ok" and a missing delay means 0, so sending only a
            // delay also resets the mode.
            if (std::find(modes.begin(), modes.end(), mode) == modes.end() ||
                (req.has_param("delay-ms") && (!toLong(req.get_param_value("delay-ms"), delay) || delay < 0))) {
                res.status = 400;
                return;
            }
            std::lock_guard<std::mutex> lock(mutex);
            reply = mode;
            // Capped at ten minutes while still a long long, so the cast to int cannot overflow:
            // 700000 becomes 600000.
            delayMs = static_cast<int>(std::min(delay, 600000LL));
            res.set_content("ok\n", "text/plain");
        });
        // Lists the API requests in order of arrival, including ones still waiting out their
        // delay. Admin requests are not among them, since only begin writes the log.
        server.Get("/admin/requests", [this](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) return void(res.status = 403);
            std::lock_guard<std::mutex> lock(mutex);
            std::string text;
            for (const std::string& line : requests) text += line + "\n";
            res.set_content(text, "text/plain");
        });
        server.Post("/admin/reset", [this](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) return void(res.status = 403);
            std::lock_guard<std::mutex> lock(mutex);
            // Goes back to the starting options, not to "ok" and no delay.
            reply = options.reply;
            delayMs = options.delayMs;
            records.clear();
            requests.clear();
            res.set_content("ok\n", "text/plain");
        });
    }
};

MakerServer::MakerServer(const Options& options) : m_impl(std::make_unique<Impl>(options)) {
    m_impl->routes();
}

// Stopping does not wait for a listen call on another thread. The owner must let that call return
// before destroying the server.
MakerServer::~MakerServer() {
    stop();
}

// Returns the port in use, or -1 on failure. With port 0 the system picks a free one, so callers
// need the result to know where to connect.
int MakerServer::bind() {
    if (m_impl->options.port == 0) return m_impl->server.bind_to_any_port(m_impl->options.host);
    return m_impl->server.bind_to_port(m_impl->options.host, m_impl->options.port) ? m_impl->options.port : -1;
}

// Blocks until stop is called from another thread, and needs a successful bind first.
bool MakerServer::listen() {
    return m_impl->server.listen_after_bind();
}

void MakerServer::stop() {
    m_impl->server.stop();
}

}  // namespace makerserver
