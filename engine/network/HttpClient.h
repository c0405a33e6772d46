// Asynchronous HTTP GET and POST on libcurl: requests run on a worker thread, every completion callback runs
// on the main thread through the Director's task queue.
//
// One per process, created on first use; destroyInstance() aborts what is in flight, joins the worker and
// drops pending callbacks. Create, use and destroy it on the main thread while the Director exists (send()
// captures the Director's scheduler for the reply). TLS certificates are always verified.
#pragma once

#include <memory>

namespace engine::network {

class CurlWorker;
class HttpRequest;

class HttpClient {
public:
    static HttpClient* getInstance();
    static void destroyInstance();

    /// Starts `request` and retains it until its callback has run; a cancelled request is released silently.
    void send(HttpRequest* request);
    /// Seconds allowed to connect; applies to requests sent afterwards.
    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    /// Seconds allowed for the whole request; applies to requests sent afterwards.
    void setTimeoutForRead(int seconds) { m_readTimeout = seconds; }
    int getTimeoutForRead() const { return m_readTimeout; }
    /// Cancels every request in flight: none of their callbacks will run.
    void cancelAll();

private:
    HttpClient();
    ~HttpClient();

    std::unique_ptr<CurlWorker> m_worker;
    std::shared_ptr<bool> m_alive;  // read by queued main-thread tasks; false once destruction began
    int m_connectTimeout = 10;
    int m_readTimeout = 30;
};

}  // namespace engine::network
