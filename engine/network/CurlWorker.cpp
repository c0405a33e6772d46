// The web build uses CurlWorkerWeb.cpp (the browser's fetch) in place of this file.
#ifndef __EMSCRIPTEN__

#include "engine/network/CurlWorker.h"

#include <curl/curl.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"

namespace engine::network {

namespace {

std::once_flag g_curlInit;

struct Active {
    std::shared_ptr<CurlTransfer> transfer;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    long long received = 0;
    CURL* easy = nullptr;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    size_t bytes = size * count;
    if (*active->transfer->cancelled) return 0;
    curl_off_t expected = -1;
    curl_easy_getinfo(active->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    active->received += static_cast<long long>(bytes);
    if (active->transfer->onData && !active->transfer->onData(data, bytes, static_cast<long long>(expected))) return 0;
    return bytes;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    if (active->transfer->onHeader) active->transfer->onHeader(data, size * count);
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return *static_cast<Active*>(user)->transfer->cancelled ? 1 : 0;
}

}  // namespace

struct CurlWorker::Impl {
    std::mutex mutex;
    std::vector<std::shared_ptr<CurlTransfer>> pending;   // guarded by mutex
    std::vector<std::shared_ptr<CurlTransfer>> inFlight;  // guarded by mutex: pending or running
    bool stopping = false;                                // guarded by mutex
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Active>> running;  // worker thread only
    std::thread thread;

    Impl() {
        std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            for (auto& transfer : inFlight) *transfer->cancelled = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        // Transfers queued while the thread was leaving still hear that they ended.
        for (auto& transfer : pending) {
            Active active;
            active.transfer = transfer;
            finish(active, CURLE_ABORTED_BY_CALLBACK);
        }
        pending.clear();
        curl_multi_cleanup(multi);
    }

    void add(std::shared_ptr<CurlTransfer> transfer) {
        auto active = std::make_unique<Active>();
        active->transfer = transfer;
        CURL* easy = curl_easy_init();
        if (!easy) {
            finish(*active, CURLE_FAILED_INIT);
            return;
        }
        active->easy = easy;
        const CurlTransfer& t = *transfer;
        curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Certificates and host names are always checked; there is deliberately no switch to turn this off.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, t.connectTimeoutSeconds);
        if (t.totalTimeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, t.totalTimeoutSeconds);
        if (t.lowSpeedTimeSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, t.lowSpeedLimitBytes);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, t.lowSpeedTimeSeconds);
        }
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, t.failOnHttpError ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, active.get());
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, active.get());
        for (const std::string& header : t.headers)
            active->headers = curl_slist_append(active->headers, header.c_str());
        if (active->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);
        if (t.post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t.body.data());
        }
        CURLMcode added = curl_multi_add_handle(multi, easy);
        if (added != CURLM_OK) {
            log("network: cannot start %s: %s", t.url.c_str(), curl_multi_strerror(added));
            finish(*active, CURLE_FAILED_INIT);
            return;
        }
        running.emplace(easy, std::move(active));
    }

    void finish(Active& active, CURLcode code) {
        CurlResult result;
        result.curlCode = code;
        result.received = active.received;
        result.cancelled = *active.transfer->cancelled;
        if (active.easy) {
            curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &result.httpStatus);
            curl_off_t expected = -1;
            curl_easy_getinfo(active.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
            result.expected = static_cast<long long>(expected);
        }
        if (code != CURLE_OK) result.error = active.error[0] ? active.error : curl_easy_strerror(code);
        if (active.transfer->onDone) active.transfer->onDone(result);
        if (active.easy) {
            curl_multi_remove_handle(multi, active.easy);
            curl_easy_cleanup(active.easy);
        }
        curl_slist_free_all(active.headers);
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = inFlight.begin(); it != inFlight.end(); ++it) {
            if (*it == active.transfer) {
                inFlight.erase(it);
                break;
            }
        }
    }

    void run() {
        for (;;) {
            std::vector<std::shared_ptr<CurlTransfer>> fresh;
            bool stop;
            {
                std::lock_guard<std::mutex> lock(mutex);
                fresh.swap(pending);
                stop = stopping;
            }
            for (auto& transfer : fresh) add(std::move(transfer));
            if (stop) {
                // Abort at once rather than waiting for each transfer's next progress call.
                for (auto& entry : running) finish(*entry.second, CURLE_ABORTED_BY_CALLBACK);
                running.clear();
                return;
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto found = running.find(message->easy_handle);
                if (found == running.end()) continue;
                std::unique_ptr<Active> active = std::move(found->second);
                running.erase(found);
                finish(*active, message->data.result);
            }
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
    }
};

CurlWorker::CurlWorker() : m_impl(std::make_unique<Impl>()) {}

CurlWorker::~CurlWorker() = default;

void CurlWorker::start(std::shared_ptr<CurlTransfer> transfer) {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->stopping) *transfer->cancelled = true;
        m_impl->inFlight.push_back(transfer);
        m_impl->pending.push_back(std::move(transfer));
    }
    curl_multi_wakeup(m_impl->multi);
}

void CurlWorker::cancelAll() {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (auto& transfer : m_impl->inFlight) *transfer->cancelled = true;
    }
    curl_multi_wakeup(m_impl->multi);
}

}  // namespace engine::network

#endif  // __EMSCRIPTEN__
