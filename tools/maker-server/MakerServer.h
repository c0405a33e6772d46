// The local maker's server: answers "/api/OnlineParam", "/api/WorldBestRecord/List", "/api/WorldBestRecord/Set"
// (records signed with SHA-1 over "sn=..&type=..&record=..&key=KEY") and "/api/Promotion", and can be told
// to answer the envelope services badly: malformed, truncated, cut off, deeply nested, slow, without
// "Message", with another "Code" or an error status.
//
// bind() and listen() run on the caller's thread; stop() may be called from any thread. Requests are handled
// on the HTTP library's worker threads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace makerserver {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8471;  // 0: any free port
    /// The default is public and for local use only.
    std::string key = "korvane-records";
    std::vector<std::pair<std::string, std::string>> params = {{"ad_interval", "3"}, {"promo", "on"}};
    std::string reply = "ok";  // see replyModes()
    int delayMs = 0;           // wait before every reply
    bool admin = false;        // the /admin/ endpoints (loopback peers only)
};

class MakerServer {
public:
    /// ok, malformed, truncated (half the JSON, complete transfer), dropped (connection cut mid-body),
    /// nested (a "Data" nested 100000 levels deep), no-message, code-500 (envelope with "Code" 500),
    /// status-500 (HTTP error status), skips (elements missing or mistyping their members).
    static const std::vector<std::string>& replyModes();

    explicit MakerServer(const Options& options);
    ~MakerServer();

    /// Binds the configured address; answers the port or -1.
    int bind();
    bool listen();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace makerserver
