// The web build uses CurlWorkerWeb.cpp (the browser's fetch) in place of this file.
#ifndef __EMSCRIPTEN__

#include "engine/network/CurlWorker.h"

#include <curl/curl.h>

#include <cctype>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"

namespace engine::network {

namespace {

// Shared by every worker, since libcurl's global set-up belongs to the process and must come
// before the first handle.
std::once_flag g_curlInit;

// One transfer's state while libcurl works on it. Its address is given to libcurl as the user
// pointer of the callbacks and as the error buffer, so it must stay at one place in memory until
// the easy handle is cleaned up.
struct Active {
    std::shared_ptr<CurlTransfer> transfer;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    long long received = 0;
    CURL* easy = nullptr;
    // Framing of the last response seen (a redirect starts a new one).
    bool chunked = false;
    bool hasLength = false;
    // Set by onWrite, whose refusal libcurl reports only as a write error; finish() turns it into
    // the real reason.
    bool overCap = false;
    bool excess = false;
};

// libcurl reads a body only up to its announced length and keeps quiet about the rest except in its
// informational text; more bytes than announced mean the length (and so the file) is wrong.
int onDebug(CURL*, curl_infotype type, char* text, size_t size, void* user) {
    if (type == CURLINFO_TEXT && std::string(text, size).find("Excess found") != std::string::npos)
        static_cast<Active*>(user)->excess = true;
    return 0;
}

// `prefix` must be lower case, as only the text is lowered. The text needs no terminating zero,
// which libcurl's header lines do not promise.
bool startsWithNoCase(const char* text, size_t size, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (size < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Returning anything but the full byte count makes libcurl abort the transfer; that is how a
// cancel, the cap and a false answer from onData end it.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    size_t bytes = size * count;
    if (*active->transfer->cancelled) return 0;
    // Stays -1 when the response announced no length, and onData gets it that way.
    curl_off_t expected = -1;
    curl_easy_getinfo(active->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    long long cap = active->transfer->maxBytes;
    // A chunk that would pass the cap is refused whole: with a cap of 100 and 90 received, a chunk
    // of 20 makes 110, so onData never sees it and `received` stays 90. A cap of 0 or less means
    // no limit.
    if (cap > 0 && active->received + static_cast<long long>(bytes) > cap) {
        active->overCap = true;
        return 0;
    }
    active->received += static_cast<long long>(bytes);
    if (active->transfer->onData && !active->transfer->onData(data, bytes, static_cast<long long>(expected))) return 0;
    return bytes;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    size_t bytes = size * count;
    // A status line opens a new response, so the framing noted for a redirect must not be credited
    // to the one that follows.
    if (startsWithNoCase(data, bytes, "http/")) {
        active->chunked = false;
        active->hasLength = false;
    } else if (startsWithNoCase(data, bytes, "content-length:")) {
        active->hasLength = true;
    } else if (startsWithNoCase(data, bytes, "transfer-encoding:")) {
        std::string value(data, bytes);
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        active->chunked = value.find("chunked") != std::string::npos;
    }
    if (active->transfer->onHeader) active->transfer->onHeader(data, bytes);
    return bytes;
}

// A non-zero answer aborts the transfer. This catches a cancel while no body data arrives, when
// onWrite is not called.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return *static_cast<Active*>(user)->transfer->cancelled ? 1 : 0;
}

}  // namespace

// The thread and the state behind CurlWorker. start() queues a transfer in `pending`; run() moves
// it to `running` through add(), drives libcurl, and passes each ended one to finish(), which
// calls onDone and drops it from `inFlight`. Other threads touch only the guarded lists, the
// cancelled flags and curl_multi_wakeup, which libcurl allows from any thread.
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
        // Started last, because run() uses `multi` and the other members at once.
        thread = std::thread([this] { run(); });
    }

    // Blocks until the worker thread has left. Transfers still under way are cancelled, and their
    // onDone is called before this returns.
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
            // With no easy handle, finish() skips the libcurl calls and only reports. This onDone
            // runs on the destroying thread, not on the worker.
            finish(active, CURLE_ABORTED_BY_CALLBACK);
        }
        pending.clear();
        curl_multi_cleanup(multi);
    }

    // Worker thread only. Each way out either puts the transfer in `running` or calls finish(), so
    // a failed start is reported through onDone too. Must be called without the mutex, which
    // finish() locks.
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
        // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols(t.url));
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
        // Lets libcurl refuse a body whose announced length is over the cap before any of it
        // arrives; onWrite counts what really comes.
        if (t.maxBytes > 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
        // When on, a status of 400 or above ends the transfer as an error instead of delivering
        // the error page as data.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, t.failOnHttpError ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, active.get());
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
        curl_easy_setopt(easy, CURLOPT_DEBUGDATA, active.get());
        // libcurl calls onDebug only in verbose mode; without this `excess` would never be set.
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
        // Progress calls are off by default, and onProgress would not run without this.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, active.get());
        for (const std::string& header : t.headers)
            active->headers = curl_slist_append(active->headers, header.c_str());
        if (active->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);
        if (t.post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // Must come before COPYPOSTFIELDS, which copies as many bytes as the size set so far.
            // Without it libcurl would measure the body as a string and cut it at the first zero
            // byte.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t.body.data());
        }
        CURLMcode added = curl_multi_add_handle(multi, easy);
        if (added != CURLM_OK) {
            log("network: cannot start %s: %s", t.url.c_str(), curl_multi_strerror(added));
            finish(*active, CURLE_FAILED_INIT);
            return;
        }
        // Only the pointer moves; the Active stays where libcurl's callbacks expect it.
        running.emplace(easy, std::move(active));
    }

    // libcurl calls a body that ends when the connection closes complete, though a cut there looks the same.
    static bool isCloseDelimited(const Active& active, const CurlResult& result) {
        long version = CURL_HTTP_VERSION_NONE;
        curl_easy_getinfo(active.easy, CURLINFO_HTTP_VERSION, &version);
        // HTTP/2 and HTTP/3 mark the end of a body in their own framing, so a missing length hides
        // nothing there. An HTTP/1.1 reply of 200 with neither header gives true; a 204 gives
        // false.
        bool selfFramed = version == CURL_HTTP_VERSION_2_0 || version == CURL_HTTP_VERSION_3;
        bool noBody = result.httpStatus == 204 || result.httpStatus == 304;
        return !selfFramed && !noBody && !active.chunked && !active.hasLength;
    }

    // Second look at a transfer libcurl calls successful. A failure leaves its text in
    // `active.error`, from where finish() copies it.
    static CURLcode checkComplete(Active& active, CurlResult& result) {
        if (isCloseDelimited(active, result)) {
            if (active.transfer->allowCloseDelimited) {
                result.closeDelimited = true;
                return CURLE_OK;
            }
            std::snprintf(active.error, sizeof active.error,
                          "the response has neither a Content-Length nor chunked framing, so a cut cannot be seen");
            return CURLE_WEIRD_SERVER_REPLY;
        }
        if (active.excess) {
            std::snprintf(active.error, sizeof active.error, "the server sent more than the %lld bytes announced",
                          result.expected);
            return CURLE_PARTIAL_FILE;
        }
        // `expected` is -1 for a chunked body, which skips this. The counts are comparable because
        // add() asks for no content decoding, so onWrite counts the bytes as sent.
        if (result.expected >= 0 && result.received != result.expected) {
            std::snprintf(active.error, sizeof active.error, "received %lld bytes of the %lld announced",
                          result.received, result.expected);
            return CURLE_PARTIAL_FILE;
        }
        return CURLE_OK;
    }

    // Reports the end of a transfer and frees its libcurl handles. It leaves `running` alone: the
    // caller takes the entry out, which lets run() call this while looping over the map.
    void finish(Active& active, CURLcode code) {
        CurlResult result;
        result.received = active.received;
        result.cancelled = *active.transfer->cancelled;
        if (active.easy) {
            curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &result.httpStatus);
            curl_off_t expected = -1;
            curl_easy_getinfo(active.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
            result.expected = static_cast<long long>(expected);
        }
        if (active.overCap) {
            code = CURLE_FILESIZE_EXCEEDED;
            // A cancel that comes after the last byte can leave the code at CURLE_OK with
            // `cancelled` set, and completeness is then not checked.
            std::snprintf(active.error, sizeof active.error, "the body is longer than %lld bytes",
                          active.transfer->maxBytes);
        } else if (code == CURLE_OK && !result.cancelled && active.easy) {
            code = checkComplete(active, result);
        }
        result.curlCode = code;
        // The error buffer is often more precise than the code's general text, but it can be
        // empty.
        if (code != CURLE_OK) result.error = active.error[0] ? active.error : curl_easy_strerror(code);
        // Called before the mutex is taken: an onDone that calls start() or cancelAll() would
        // otherwise deadlock.
        if (active.transfer->onDone) active.transfer->onDone(result);
        if (active.easy) {
            // The handle must leave the multi handle before it is cleaned up, and the header list
            // is freed last because the easy handle refers to it.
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
                // The queue is emptied and `stopping` read under one lock; the adding happens
                // outside it.
                fresh.swap(pending);
                stop = stopping;
            }
            // Done even when stopping, so that these transfers end through the loop below and get
            // their onDone.
            for (auto& transfer : fresh) add(std::move(transfer));
            if (stop) {
                // Abort at once rather than waiting for each transfer's next progress call.
                for (auto& entry : running) finish(*entry.second, CURLE_ABORTED_BY_CALLBACK);
                running.clear();
                return;
            }
            int stillRunning = 0;
            // The write, header and progress callbacks run inside this call, so a slow onData
            // holds up the other transfers.
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto found = running.find(message->easy_handle);
                if (found == running.end()) continue;
                std::unique_ptr<Active> active = std::move(found->second);
                running.erase(found);
                // The result is passed by value, since `message` is no longer valid once finish()
                // removes the handle.
                finish(*active, message->data.result);
            }
            // Sleeps until there is network activity, a wakeup or 200 ms have passed. A wakeup
            // sent before the call is not lost: it makes the next poll return at once.
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
    }
};

// A transfer that starts on https may not be redirected to plain http; one that starts on http may
// go to either. The scheme's case does not matter.
const char* CurlWorker::redirectProtocols(const std::string& url) {
    return startsWithNoCase(url.data(), url.size(), "https://") ? "https" : "http,https";
}

CurlWorker::CurlWorker() : m_impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as the unique_ptr needs that to delete it.
CurlWorker::~CurlWorker() = default;

void CurlWorker::start(std::shared_ptr<CurlTransfer> transfer) {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->stopping) *transfer->cancelled = true;
        // Copied here before the next line moves the pointer away; the other way round, `inFlight`
        // would hold a null.
        m_impl->inFlight.push_back(transfer);
        m_impl->pending.push_back(std::move(transfer));
    }
    curl_multi_wakeup(m_impl->multi);
}

// Only raises the flags, queued transfers included. Each then ends on the worker thread and still
// gets its onDone; later calls to start() are not affected.
void CurlWorker::cancelAll() {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (auto& transfer : m_impl->inFlight) *transfer->cancelled = true;
    }
    curl_multi_wakeup(m_impl->multi);
}

}  // namespace engine::network

#endif  // __EMSCRIPTEN__
