// The browser's transport behind the CurlWorker interface: each transfer is one request of the browser's
// fetch (Emscripten's fetch API), so HttpClient and Downloader work unchanged in the web build. The desktop
// build compiles CurlWorker.cpp (libcurl) instead; this file is empty there.
//
// The page has one thread, so the "worker" callbacks run on the main thread between frames; the owners hop
// through the Director's task queue as they do on the desktop, which only delays them by a frame. Results
// carry libcurl's codes so that owners and logs read the same on both builds: 7 when no response arrived
// (the browser does not tell refused from unresolved or blocked by CORS), 22 for a status of 400 or more
// when the transfer asked for it, 23 when onData refused the body, 28 for a time-out or a stall, 42 for a
// cancelled transfer. The browser follows redirects itself and enforces TLS and mixed-content rules.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/network/CurlWorker.h"

namespace engine::network {

namespace {

constexpr int kCodeConnect = 7;
constexpr int kCodeHttp = 22;
constexpr int kCodeWrite = 23;
constexpr int kCodeTimeout = 28;
constexpr int kCodeAborted = 42;
constexpr double kWatchMs = 250.0;

}  // namespace

struct CurlWorker::Impl {
    // One request in flight. Owned by `active`; the fetch and the watch timer point at it by address.
    struct Active {
        Impl* owner = nullptr;
        std::shared_ptr<CurlTransfer> transfer;
        emscripten_fetch_t* fetch = nullptr;
        long watchId = 0;
        std::vector<std::string> headerStore;  // key/value strings the header pointers refer to
        std::vector<const char*> headerPointers;
        double startedMs = 0;
        double windowStartMs = 0;
        unsigned long long windowStartBytes = 0;
        unsigned long long bytesSoFar = 0;
    };

    std::vector<std::unique_ptr<Active>> active;

    ~Impl() {
        // Whatever still runs hears that it ended, as the libcurl worker does on destruction.
        while (!active.empty()) {
            *active.back()->transfer->cancelled = true;
            finish(active.back().get(), kCodeAborted, 0, "cancelled");
        }
    }

    // Null once the transfer is settled: closing a fetch still in flight may call its error handler at once.
    static Active* of(emscripten_fetch_t* fetch) { return static_cast<Active*>(fetch->userData); }

    void add(std::shared_ptr<CurlTransfer> transfer) {
        auto entry = std::make_unique<Active>();
        Active* a = entry.get();
        a->owner = this;
        a->transfer = std::move(transfer);
        const CurlTransfer& t = *a->transfer;
        active.push_back(std::move(entry));
        if (*t.cancelled) {
            finish(a, kCodeAborted, 0, "cancelled");
            return;
        }

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, t.post ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.userData = a;
        attr.onsuccess = &Impl::onSettled;
        attr.onerror = &Impl::onSettled;
        attr.onprogress = &Impl::onProgress;
        if (t.totalTimeoutSeconds > 0) attr.timeoutMSecs = static_cast<unsigned long>(t.totalTimeoutSeconds) * 1000;
        for (const std::string& line : t.headers) {
            size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0) {
                log("network: ignoring header line without a name: '%s'", line.c_str());
                continue;
            }
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            a->headerStore.push_back(line.substr(0, colon));
            a->headerStore.push_back(valueStart == std::string::npos ? std::string() : line.substr(valueStart));
        }
        for (const std::string& s : a->headerStore) a->headerPointers.push_back(s.c_str());
        a->headerPointers.push_back(nullptr);
        attr.requestHeaders = a->headerPointers.data();
        if (t.post) {
            attr.requestData = t.body.data();
            attr.requestDataSize = t.body.size();
        }
        a->startedMs = a->windowStartMs = emscripten_get_now();
        a->watchId = emscripten_set_interval(&Impl::onWatch, kWatchMs, a);
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, t.url.c_str());
        bool stillActive = std::any_of(active.begin(), active.end(), [a](const auto& e) { return e.get() == a; });
        if (!stillActive) return;  // settled while starting; finish() already reported it
        a->fetch = fetch;
        if (!fetch) finish(a, kCodeConnect, 0, "the browser refused to start the request");
    }

    static void onProgress(emscripten_fetch_t* fetch) {
        Active* a = of(fetch);
        if (!a) return;
        a->bytesSoFar = std::max<unsigned long long>(a->bytesSoFar, fetch->dataOffset + fetch->numBytes);
    }

    // Cancellation from the owner and the low-speed rule are checked on a timer: fetch itself has neither.
    static void onWatch(void* user) {
        Active* a = static_cast<Active*>(user);
        const CurlTransfer& t = *a->transfer;
        if (*t.cancelled) {
            a->owner->finish(a, kCodeAborted, 0, "cancelled");
            return;
        }
        if (t.lowSpeedTimeSeconds <= 0) return;
        double now = emscripten_get_now();
        if (now - a->windowStartMs < t.lowSpeedTimeSeconds * 1000.0) return;
        unsigned long long moved = a->bytesSoFar - a->windowStartBytes;
        if (moved < static_cast<unsigned long long>(t.lowSpeedLimitBytes) * t.lowSpeedTimeSeconds) {
            a->owner->finish(a, kCodeTimeout, 0, "transfer stalled below the low-speed limit");
            return;
        }
        a->windowStartMs = now;
        a->windowStartBytes = a->bytesSoFar;
    }

    static void onSettled(emscripten_fetch_t* fetch) {
        Active* a = of(fetch);
        if (!a) return;
        Impl* self = a->owner;
        const CurlTransfer& t = *a->transfer;
        long status = fetch->status;
        if (*t.cancelled) {
            self->finish(a, kCodeAborted, status, "cancelled");
            return;
        }
        if (status == 0) {
            bool timedOut = t.totalTimeoutSeconds > 0 &&
                            emscripten_get_now() - a->startedMs >= t.totalTimeoutSeconds * 1000.0 - kWatchMs;
            self->finish(a, timedOut ? kCodeTimeout : kCodeConnect, 0,
                         timedOut ? "timed out" : "no response from " + t.url);
            return;
        }
        // Status line first, then the browser's header lines, in the shape libcurl hands them over.
        long long expected = -1;
        if (t.onHeader) {
            std::string statusLine = "HTTP/1.1 " + std::to_string(status) + " " + fetch->statusText + "\r\n";
            t.onHeader(statusLine.data(), statusLine.size());
        }
        size_t headerLength = emscripten_fetch_get_response_headers_length(fetch);
        std::string headers(headerLength + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
        headers.resize(headerLength);
        for (size_t start = 0; start < headers.size();) {
            size_t end = headers.find('\n', start);
            end = end == std::string::npos ? headers.size() : end + 1;
            std::string line = headers.substr(start, end - start);
            if (line.compare(0, 15, "content-length:") == 0 || line.compare(0, 15, "Content-Length:") == 0) {
                expected = std::atoll(line.c_str() + 15);
            }
            if (t.onHeader) t.onHeader(line.data(), line.size());
            start = end;
        }
        if (t.failOnHttpError && status >= 400) {
            self->finish(a, kCodeHttp, status, "The requested URL returned error: " + std::to_string(status));
            return;
        }
        long long received = static_cast<long long>(fetch->numBytes);
        // The browser hands over the decoded body; a compressed response announces the encoded length.
        if (expected < 0 || headers.find("content-encoding:") != std::string::npos) expected = received;
        if (t.onData && received > 0 && !t.onData(fetch->data, static_cast<size_t>(received), expected)) {
            self->finish(a, kCodeWrite, status, "Failure writing output to destination", received, expected);
            return;
        }
        self->finish(a, 0, status, "", received, expected);
    }

    void finish(Active* a, int code, long status, const std::string& error, long long received = 0,
                long long expected = -1) {
        auto found = std::find_if(active.begin(), active.end(), [a](const auto& e) { return e.get() == a; });
        if (found == active.end()) return;
        std::unique_ptr<Active> entry = std::move(*found);
        active.erase(found);
        if (entry->watchId) emscripten_clear_interval(entry->watchId);
        // Closing a fetch that still runs aborts it and may call its error handler at once; that handler finds
        // no transfer any more and leaves the result alone.
        if (entry->fetch) {
            entry->fetch->userData = nullptr;
            emscripten_fetch_close(entry->fetch);
        }
        CurlResult result;
        result.curlCode = code;
        result.httpStatus = status;
        result.error = error;
        result.received = received;
        result.expected = expected;
        result.cancelled = *entry->transfer->cancelled;
        if (entry->transfer->onDone) entry->transfer->onDone(result);
    }
};

CurlWorker::CurlWorker() : m_impl(std::make_unique<Impl>()) {}

CurlWorker::~CurlWorker() = default;

void CurlWorker::start(std::shared_ptr<CurlTransfer> transfer) {
    m_impl->add(std::move(transfer));
}

void CurlWorker::cancelAll() {
    // The watch timers end them within a quarter of a second, outside the caller's stack.
    for (auto& a : m_impl->active) *a->transfer->cancelled = true;
}

}  // namespace engine::network

#endif  // __EMSCRIPTEN__
