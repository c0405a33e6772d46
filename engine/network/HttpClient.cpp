/*
 * Turns each HttpRequest into a CurlTransfer, gathers the reply on the worker thread and answers
 * it on the main thread. send() fills the transfer and starts it; its onDone queues a Scheduler
 * task, and that task builds the HttpResponse and runs the callback. The request is retained in
 * send() and released in the task, so its count changes on the main thread only. A shared flag
 * lets a queued task outlive the client.
 */
#include "engine/network/HttpClient.h"

#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"
#include "engine/network/CurlWorker.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/services/Scheduler.h"

namespace engine::network {

namespace {

HttpClient* g_httpClient = nullptr;

// Filled by the worker thread, read on the main thread after the transfer ended.
struct Received {
    std::vector<char> body;
    std::vector<char> header;
    CurlResult result;
};

// The global state's teardown: the worker stops, then the completions it had queued run here, on the main thread,
// where each only releases its request; none of them reaches what is made after the reset.
void closeClient() {
    HttpClient::destroyInstance();
    Scheduler::runMainThreadTasks();
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!g_httpClient) {
        g_httpClient = new HttpClient();
        GlobalState::add(GlobalState::HTTP, "HttpClient", &closeClient);
    }
    return g_httpClient;
}

void HttpClient::destroyInstance() {
    delete g_httpClient;
    g_httpClient = nullptr;
}

HttpClient::HttpClient() : m_worker(std::make_unique<CurlWorker>()), m_alive(std::make_shared<bool>(true)) {}

// The flag turns false before the worker goes, so a completion queued during the shutdown already
// finds it false. Queued tasks hold a share of the flag and can read it after the client is freed.
HttpClient::~HttpClient() {
    *m_alive = false;
    m_worker.reset();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    auto received = std::make_shared<Received>();
    auto transfer = std::make_shared<CurlTransfer>();
    transfer->url = request->getUrl();
    transfer->post = request->getRequestType() == HttpRequest::Type::POST;
    transfer->headers = request->getHeaders();
    // getRequestData() returns a reference, so both iterators belong to the same vector.
    transfer->body.assign(request->getRequestData().begin(), request->getRequestData().end());
    transfer->connectTimeoutSeconds = m_connectTimeout;
    transfer->totalTimeoutSeconds = m_readTimeout;
    transfer->cancelled = request->getCancelFlag();
    transfer->onData = [received](const char* data, size_t size, long long) {
        received->body.insert(received->body.end(), data, data + size);
        return true;
    };
    transfer->onHeader = [received](const char* line, size_t size) {
        received->header.insert(received->header.end(), line, line + size);
    };
    std::shared_ptr<bool> alive = m_alive;
    // `this` is a plain pointer and may dangle by the time the task runs; the task uses it only
    // after checking `alive`.
    transfer->onDone = [this, alive, request, received](const CurlResult& result) {
        received->result = result;
        Scheduler::performFunctionInMainThread([this, alive, request, received] {
            // The request is released here whatever happens, on the thread that owns reference counts.
            if (*alive && !request->isCancelled() && request->getCallback()) {
                const CurlResult& r = received->result;
                auto* response = new HttpResponse(request);
                bool complete = r.curlCode == 0;
                response->setResponseCode(r.httpStatus);
                // A complete 204 succeeds; a complete 404 fails with "HTTP status 404"; a transfer
                // that breaks off after a 200 fails with libcurl's message.
                response->setSucceed(complete && r.httpStatus >= 200 && r.httpStatus < 300);
                if (!complete) {
                    response->setErrorBuffer(r.error);
                } else if (!response->isSucceed()) {
                    response->setErrorBuffer("HTTP status " + std::to_string(r.httpStatus));
                }
                response->setResponseData(std::move(received->body));
                response->setResponseHeader(std::move(received->header));
                if (!response->isSucceed()) {
                    log("HttpClient: request '%s' failed: %s", request->getTag().c_str(), response->getErrorBuffer());
                }
                // Calling a copy keeps the function object alive even if the callback replaces the
                // request's callback.
                HttpCallback callback = request->getCallback();
                callback(this, response);
                // Drops the creation reference; a callback that retained the response keeps it.
                response->release();
            }
            request->release();
        });
    };
    m_worker->start(std::move(transfer));
}

void HttpClient::cancelAll() {
    m_worker->cancelAll();
}

}  // namespace engine::network
