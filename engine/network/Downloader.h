// Downloads files over HTTP(S) on a libcurl worker thread; progress, success and error reach the main thread
// through the Director's task queue.
//
// A file lands atomically: the body goes to a temporary file beside the target (target + ".part-<pid>-<n>"),
// which is renamed over the target only after the whole body arrived with a 2xx status, in the announced
// length, and passed the task's content check. A body with neither a length nor chunked framing (the server
// ends it by closing the connection) lands only when the content check proves the file whole by itself.
// A failed, cut, short, over-long or cancelled transfer removes the temporary file and leaves any earlier
// target untouched; a process killed mid-transfer leaves its temporary file behind for removeLeftovers() at
// the next start.
//
// Errors: ERROR_INVALID_PARAMS (empty URL or path); ERROR_FILE_OP_FAILED (the temporary file cannot be made or
// written, or the rename fails; the internal code is errno); ERROR_IMPL_INTERNAL for transport errors with the
// libcurl code as the internal code (1 redirect to a refused scheme, 6 host not resolved, 7 cannot connect,
// 8 a response with neither a length nor chunked framing whose file the check does not prove whole, 18 body
// shorter or longer than announced, 22 HTTP status of 400 or more, named in the message, 28 timeout, 63 body
// over the size cap, ...);
// ERROR_CONTENT_REJECTED when the content check refused the file (the message says why).
//
// Create, configure and destroy on the main thread while the Director exists. The destructor cancels what
// is in flight and joins the worker; no callback runs after it. A callback may destroy its downloader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/network/DownloadTask.h"

namespace engine::network {

class CurlWorker;

struct DownloaderHints {
    long connectTimeoutSeconds = 10;
    /// A transfer that stays below lowSpeedLimitBytes per second for lowSpeedTimeSeconds fails with 28.
    long lowSpeedLimitBytes = 512;
    long lowSpeedTimeSeconds = 30;
    /// Any transfer still running after this long fails with 28 (0: no limit).
    long totalTimeoutSeconds = 600;
    /// A longer body fails with 63 (0: no cap).
    long long maxBytes = 64LL * 1024 * 1024;
};

/// What a content check makes of a downloaded file.
enum class ContentVerdict {
    Refused,  // not the file asked for; the check says why
    /// It looks right; that it is whole rests on the response's framing.
    Accepted,
    /// Its own bytes prove it whole (it announces its length and has it), whatever the framing.
    ProvenWhole,
};

/// Worker thread: looks at a whole downloaded file before it is renamed into place; answers Refused and says
/// why in `reason` to refuse it.
using DownloadContentCheck = std::function<ContentVerdict(const std::string& path, std::string& reason)>;

class Downloader {
public:
    static constexpr int ERROR_INVALID_PARAMS = -1;
    static constexpr int ERROR_FILE_OP_FAILED = -2;
    static constexpr int ERROR_IMPL_INTERNAL = -3;
    static constexpr int ERROR_CONTENT_REJECTED = -4;

    Downloader();
    explicit Downloader(const DownloaderHints& hints);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Main-thread callbacks; set them before creating tasks. totalBytesExpected is 0 when the server sent no
    // length. Progress of a task always comes before its success or error; each task ends with exactly one
    // of the two unless it was cancelled.
    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected)>
        onTaskProgress;
    std::function<void(const DownloadTask& task)> onFileTaskSuccess;
    std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal, const std::string& errorStr)>
        onTaskError;

    /// Starts fetching `srcUrl` into `storagePath` (whose folder must exist); `check`, when given, must accept
    /// the whole file before it takes the target's place.
    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& srcUrl,
                                                               const std::string& storagePath,
                                                               const std::string& identifier = "",
                                                               DownloadContentCheck check = nullptr);
    /// Removes the temporary files that downloads of processes no longer running left in `folder` (a kill
    /// mid-transfer); answers how many went. Call it at start, before any download into the folder.
    static int removeLeftovers(const std::string& folder);
    /// Aborts every task in flight; none of them reports anything more, and their temporary files go.
    void cancelAll();
    /// Forgets the three callbacks; transfers carry on and their files still land.
    void detachCallbacks();

private:
    struct Job;
    struct Shared;
    using Delivery = std::function<void(Downloader& owner, const DownloadTask& task)>;
    /// Any thread: queues `call` for the main thread, dropped if the downloader died or cancelled meanwhile.
    static void deliver(const std::shared_ptr<Job>& job, Delivery call);
    static void fail(const std::shared_ptr<Job>& job, int code, int internal, const std::string& message);

    DownloaderHints m_hints;
    std::unique_ptr<CurlWorker> m_worker;
    std::shared_ptr<Shared> m_shared;  // main thread only; queued deliveries hold it too
};

}  // namespace engine::network
