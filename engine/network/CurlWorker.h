// One worker thread that runs libcurl transfers side by side (a curl multi handle); the HTTP client and the
// downloader each own one. Used only inside engine/network.
//
// Transfers are described without curl types. Their callbacks run on the worker thread; owners hop to the
// main thread themselves. Destruction aborts what still runs (each gets onDone with cancelled set), then joins.
//
// A transfer that libcurl calls complete is checked once more before onDone hears of it, so that a body that
// cannot be told apart from a cut one never passes as whole: an HTTP/1 response needs a Content-Length or
// chunked framing (else 8, unless the owner proves such a body whole itself), the bytes received must equal
// the announced length (else 18), and a body past maxBytes ends the transfer (63). A redirect never leaves
// https, nor http(s) at all.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::network {

struct CurlResult {
    int curlCode = 0;         // CURLE_OK (0) on a complete transfer
    long httpStatus = 0;      // 0 when no response arrived
    std::string error;        // libcurl's message, empty on success
    long long received = 0;   // body bytes
    long long expected = -1;  // Content-Length, -1 when the server did not send one
    bool cancelled = false;
    /// The body had neither a length nor chunked framing and ended when the server closed the connection,
    /// which a cut looks like too (only with allowCloseDelimited; otherwise such a transfer fails with 8).
    bool closeDelimited = false;
};

struct CurlTransfer {
    // Filled in by the owner before CurlWorker::start; read by the worker afterwards.
    std::string url;
    bool post = false;
    std::vector<std::string> headers;
    std::string body;
    /// Turns HTTP statuses of 400 and above into libcurl's error 22 without reading their body.
    bool failOnHttpError = false;
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 0;  // 0: none
    long lowSpeedLimitBytes = 0;   // a transfer slower than this ...
    long lowSpeedTimeSeconds = 0;  // ... for this long fails with 28 (0: off)
    long long maxBytes = 0;        // a longer body fails with 63 (0: no cap)
    /// Hands a close-delimited body on as complete (CurlResult::closeDelimited) for the owner to judge.
    bool allowCloseDelimited = false;

    // Worker thread. onData answers false to abort the transfer (it then ends as a write error, 23).
    std::function<bool(const char* data, size_t size, long long expected)> onData;
    std::function<void(const char* line, size_t size)> onHeader;
    std::function<void(const CurlResult& result)> onDone;

    /// Set from any thread; the worker aborts the transfer at its next chance. Shared so that an owner's
    /// handle (a request's cancel()) can be the same flag.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

class CurlWorker {
public:
    CurlWorker();
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    /// Queues a transfer; thread-safe.
    void start(std::shared_ptr<CurlTransfer> transfer);
    /// Marks every queued and running transfer cancelled; thread-safe.
    void cancelAll();

    /// The schemes a transfer of `url` may be redirected to: only https when it starts on https.
    static const char* redirectProtocols(const std::string& url);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine::network
