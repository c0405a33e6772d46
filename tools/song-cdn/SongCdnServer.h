// The local song CDN: serves song files only under signed, fresh addresses, answers the time service, and
// injects the faults of its configuration (changeable at run time through the admin endpoints).
//
// bind() and listen() run on the caller's thread; stop() may be called from any thread. Requests are handled
// on the HTTP library's worker threads.
#pragma once

#include <memory>
#include <string>

#include "CdnConfig.h"

namespace songcdn {

class SongCdnServer {
public:
    enum class Verdict { Ok, BadSignature, BadStamp };

    explicit SongCdnServer(const CdnConfig& config);
    ~SongCdnServer();

    /// Binds the configured address; answers the port (useful with port 0) or -1.
    int bind();
    /// Serves until stop(); false if it could not serve.
    bool listen();
    void stop();

    /// Checks a signed address's parts against the key and the clock `now` (seconds since the epoch).
    static Verdict verify(const std::string& key, const std::string& stamp, const std::string& signature,
                          const std::string& prefix, const std::string& name, long long now, int windowSeconds);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace songcdn
