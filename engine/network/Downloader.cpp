/*
 * Streams each download into a uniquely named temporary file and renames it over the target once
 * the transfer, its status and the optional content check have passed. A Job carries one
 * download's state between the threads: the main thread fills it, the transfer's callbacks then
 * write the file and settle the outcome on the worker, and results return as queued deliveries.
 * Shared lets a queued delivery find out, on the main thread, whether its downloader still exists
 * and still wants it.
 */
#include "engine/network/Downloader.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/network/CurlWorker.h"
#include "engine/services/Scheduler.h"

namespace engine::network {

namespace {

constexpr int kCurlHttpError = 22;    // CURLE_HTTP_RETURNED_ERROR
constexpr int kCurlUnframedBody = 8;  // CURLE_WEIRD_SERVER_REPLY

std::atomic<unsigned long> g_tempSerial{0};
const char kPartMarker[] = ".part-";

// "<target>.part-<pid>-<n>" of a process that no longer runs.
bool isLeftover(const std::string& name) {
    // The last marker counts, since a target's own name may contain one. For "a.bin.part-4711-3"
    // the marker is at 5, strtol reads 4711 and stops at the '-', which the next test requires.
    size_t at = name.rfind(kPartMarker);
    if (at == std::string::npos || at == 0) return false;
    const char* digits = name.c_str() + at + sizeof kPartMarker - 1;
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0) return false;
    if (pid == static_cast<long>(getpid())) return false;
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves it
    // gone; EPERM means it runs under another user, so its file must stay.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

// Main-thread state that queued callbacks consult before calling into their downloader.
struct Downloader::Shared {
    bool alive = true;
    unsigned int epoch = 0;  // bumped by cancelAll()
};

// Held by the transfer's callbacks and by queued deliveries, so it can outlive the downloader;
// `owner` may be followed only after `shared->alive` was checked on the main thread.
struct Downloader::Job {
    std::shared_ptr<const DownloadTask> task;
    Downloader* owner = nullptr;
    std::shared_ptr<Shared> shared;
    unsigned int epoch = 0;
    std::string tempPath;
    // Worker thread only once the transfer started.
    FILE* file = nullptr;
    int fileErrno = 0;
    long long received = 0;
};

// Each delivery copies the user's callback before calling it, so that a callback may destroy its downloader.
void Downloader::deliver(const std::shared_ptr<Job>& job, Delivery call) {
    Scheduler::performFunctionInMainThread([job, call = std::move(call)] {
        // Tested when the delivery runs, not when it is queued. A job made at epoch 0 goes silent
        // once cancelAll() raises the epoch to 1, while a task created afterwards carries 1 and
        // still reports.
        if (!job->shared->alive || job->shared->epoch != job->epoch) return;
        call(*job->owner, *job->task);
    });
}

Downloader::Downloader() : Downloader(DownloaderHints()) {}

Downloader::Downloader(const DownloaderHints& hints)
    : m_hints(hints), m_worker(std::make_unique<CurlWorker>()), m_shared(std::make_shared<Shared>()) {}

Downloader::~Downloader() {
    // Cleared first, so that deliveries already queued, or queued while the worker winds down,
    // never touch the dead owner.
    m_shared->alive = false;
    // Joining runs the end of every transfer still in flight, which removes its temporary file.
    m_worker->cancelAll();
    m_worker.reset();
}

// Only logs and reports; a caller that has a temporary file removes it beforehand.
void Downloader::fail(const std::shared_ptr<Job>& job, int code, int internal, const std::string& message) {
    // The URL stays out of the log: a signed address is a credential while it is valid.
    log("Downloader: %s failed (%d, %d): %s", job->task->storagePath.c_str(), code, internal, message.c_str());
    deliver(job, [code, internal, message](Downloader& owner, const DownloadTask& task) {
        auto callback = owner.onTaskError;
        if (callback) callback(task, code, internal, message);
    });
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(const std::string& srcUrl,
                                                                       const std::string& storagePath,
                                                                       const std::string& identifier,
                                                                       DownloadContentCheck check) {
    auto task = std::make_shared<DownloadTask>(DownloadTask{identifier, srcUrl, storagePath});
    auto job = std::make_shared<Job>();
    job->task = task;
    job->owner = this;
    job->shared = m_shared;
    job->epoch = job->shared->epoch;

    if (srcUrl.empty() || storagePath.empty()) {
        fail(job, ERROR_INVALID_PARAMS, 0, "empty URL or storage path");
        return task;
    }
    // Being beside the target keeps the final rename within one folder. The pid separates
    // processes and the serial separates downloads in this one, even two for the same target.
    job->tempPath = storagePath + kPartMarker + std::to_string(getpid()) + "-" + std::to_string(++g_tempSerial);
    job->file = std::fopen(job->tempPath.c_str(), "wb");
    if (!job->file) {
        // Saved at once, because building the message may change errno.
        int error = errno;
        fail(job, ERROR_FILE_OP_FAILED, error, "cannot create " + job->tempPath + ": " + std::strerror(error));
        return task;
    }

    auto transfer = std::make_shared<CurlTransfer>();
    transfer->url = srcUrl;
    transfer->failOnHttpError = true;
    transfer->connectTimeoutSeconds = m_hints.connectTimeoutSeconds;
    transfer->lowSpeedLimitBytes = m_hints.lowSpeedLimitBytes;
    transfer->lowSpeedTimeSeconds = m_hints.lowSpeedTimeSeconds;
    transfer->totalTimeoutSeconds = m_hints.totalTimeoutSeconds;
    transfer->maxBytes = m_hints.maxBytes;
    // Some CDNs end a body by closing the connection; only a file that proves itself whole may land then.
    transfer->allowCloseDelimited = static_cast<bool>(check);
    // The lambda's share of the job keeps the open file reachable until onDone closes it.
    transfer->onData = [job](const char* data, size_t size, long long expected) {
        if (std::fwrite(data, 1, size, job->file) != size) {
            // Falls back to EIO because a non-zero fileErrno is what tells onDone that writing
            // failed.
            job->fileErrno = errno ? errno : EIO;
            return false;
        }
        job->received += static_cast<long long>(size);
        // An unknown length arrives as -1 and is passed on as 0. Chunks of 1000 and 500 bytes from
        // a 1500-byte body report (1000, 1000, 1500), then (500, 1500, 1500).
        int64_t chunk = static_cast<int64_t>(size), total = job->received, announced = expected > 0 ? expected : 0;
        deliver(job, [chunk, total, announced](Downloader& owner, const DownloadTask& delivered) {
            auto callback = owner.onTaskProgress;
            if (callback) callback(delivered, chunk, total, announced);
        });
        return true;
    };
    transfer->onDone = [job, check = std::move(check)](const CurlResult& result) {
        // Closing flushes buffered bytes, so a full disk may show only here. It has to precede the
        // content check and the rename, which need the complete file; an earlier write error is
        // kept.
        if (std::fclose(job->file) != 0 && !job->fileErrno) job->fileErrno = errno ? errno : EIO;
        job->file = nullptr;
        auto discard = [&job] { std::remove(job->tempPath.c_str()); };
        if (result.cancelled) {
            discard();
            return;
        }
        // Tested before the curl code, since a refused write also ends the transfer with 23, which
        // would hide the errno.
        if (job->fileErrno) {
            discard();
            fail(job, ERROR_FILE_OP_FAILED, job->fileErrno,
                 "cannot write " + job->tempPath + ": " + std::strerror(job->fileErrno));
            return;
        }
        bool statusOk = result.httpStatus >= 200 && result.httpStatus < 300;
        if (result.curlCode != 0 || !statusOk) {
            discard();
            // A 404 arrives as curl code 22 through failOnHttpError; a 304 can arrive with code 0
            // and is given 22 here. Both are reported by their HTTP status.
            int internal = result.curlCode != 0 ? result.curlCode : kCurlHttpError;
            bool httpError = result.curlCode == 0 || result.curlCode == kCurlHttpError;
            std::string message = httpError ? "HTTP status " + std::to_string(result.httpStatus) : result.error;
            fail(job, ERROR_IMPL_INTERNAL, internal, message);
            return;
        }
        std::string reason;
        // Runs on the worker thread against the temporary file, so a refusal leaves an earlier
        // target untouched.
        const ContentVerdict verdict = check ? check(job->tempPath, reason) : ContentVerdict::Accepted;
        if (verdict == ContentVerdict::Refused) {
            discard();
            fail(job, ERROR_CONTENT_REJECTED, 0, "refused by the content check: " + reason);
            return;
        }
        if (result.closeDelimited && verdict != ContentVerdict::ProvenWhole) {
            discard();
            fail(job, ERROR_IMPL_INTERNAL, kCurlUnframedBody,
                 "the response has neither a Content-Length nor chunked framing, and the file does not prove "
                 "itself whole");
            return;
        }
        // Replaces an existing target in one step, so readers see either the old file or the new
        // one.
        if (std::rename(job->tempPath.c_str(), job->task->storagePath.c_str()) != 0) {
            int error = errno;
            discard();
            fail(job, ERROR_FILE_OP_FAILED, error,
                 "cannot move into " + job->task->storagePath + ": " + std::strerror(error));
            return;
        }
        // Queued after the rename, so the callback finds the file in place.
        deliver(job, [](Downloader& owner, const DownloadTask& delivered) {
            auto callback = owner.onFileTaskSuccess;
            if (callback) callback(delivered);
        });
    };
    m_worker->start(std::move(transfer));
    return task;
}

int Downloader::removeLeftovers(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    // An unreadable folder sets `ec` and ends the loop with 0 removed. An error on a single entry
    // does not stop the scan, as a successful increment clears it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!it->is_regular_file(ec) || !isLeftover(name)) continue;
        if (fs::remove(it->path(), ec)) {
            ++removed;
            log("Downloader: removed the left-over \"%s\"", it->path().c_str());
        }
    }
    return removed;
}

void Downloader::cancelAll() {
    // Silences what is already queued; cancelling the worker's transfers then makes their onDone
    // delete the temporary files. The downloader stays usable for new tasks.
    ++m_shared->epoch;
    m_worker->cancelAll();
}

// Deliveries read these members when they run, so even those already queued find nothing to call.
void Downloader::detachCallbacks() {
    onTaskProgress = nullptr;
    onFileTaskSuccess = nullptr;
    onTaskError = nullptr;
}

}  // namespace engine::network
