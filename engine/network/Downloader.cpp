/*
 * Turns each download into a CurlTransfer whose callbacks share one Job: chunks go to a temporary
 * file, and the end of the transfer renames that file over the target or removes it. File work
 * after the start runs in the worker's callbacks, while the user's callbacks are reached only
 * through deliver(), which passes a closure to the main thread. Shared carries the alive flag and
 * the epoch that such a closure tests first, so destruction and cancelAll() silence whatever was
 * queued before them.
 */
#include "engine/network/Downloader.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/network/CurlWorker.h"
#include "engine/services/Scheduler.h"

namespace engine::network {

namespace {

constexpr int kCurlHttpError = 22;  // CURLE_HTTP_RETURNED_ERROR

std::atomic<unsigned long> g_tempSerial{0};

}  // namespace

// Main-thread state that queued callbacks consult before calling into their downloader.
struct Downloader::Shared {
    bool alive = true;
    unsigned int epoch = 0;  // bumped by cancelAll()
};

// Held by the transfer's callbacks and by queued deliveries, so it can outlive the Downloader;
// `owner` is a plain pointer and may be used only while shared->alive is true.
struct Downloader::Job {
    std::shared_ptr<const DownloadTask> task;
    Downloader* owner = nullptr;
    std::shared_ptr<Shared> shared;
    unsigned int epoch = 0;
    std::string tempPath;
    // Worker thread only once the transfer started.
    FILE* file = nullptr;
    // Non-zero once a local write or close failed; onDone tests it before the curl code, so the
    // owner gets the file error and not the write error 23 that it causes.
    int fileErrno = 0;
    long long received = 0;
};

// Each delivery copies the user's callback before calling it, so that a callback may destroy its downloader.
void Downloader::deliver(const std::shared_ptr<Job>& job, Delivery call) {
    Scheduler::performFunctionInMainThread([job, call = std::move(call)] {
        // `alive` comes first because owner may dangle without it. A job made in epoch 0 is
        // dropped once cancelAll() has raised the epoch to 1; a job made afterwards carries 1 and
        // gets through.
        if (!job->shared->alive || job->shared->epoch != job->epoch) return;
        call(*job->owner, *job->task);
    });
}

Downloader::Downloader() : Downloader(DownloaderHints()) {}

Downloader::Downloader(const DownloaderHints& hints)
    : m_hints(hints), m_worker(std::make_unique<CurlWorker>()), m_shared(std::make_shared<Shared>()) {}

Downloader::~Downloader() {
    // Cleared before the worker ends, so deliveries that run later never touch the destroyed
    // owner; they keep Shared itself alive through their job.
    m_shared->alive = false;
    // Joining runs the end of every transfer still in flight, which removes its temporary file.
    m_worker->cancelAll();
    m_worker.reset();
}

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
                                                                       const std::string& identifier) {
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
    // The serial separates tasks for the same target, the pid separates processes: the second task
    // of process 812 for "a.bin" writes "a.bin.part-812-2". Staying in the target's folder lets
    // the rename work within one file system.
    job->tempPath = storagePath + ".part-" + std::to_string(getpid()) + "-" + std::to_string(++g_tempSerial);
    job->file = std::fopen(job->tempPath.c_str(), "wb");
    if (!job->file) {
        // Saved at once, since building the message or logging may overwrite errno.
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
    transfer->onData = [job](const char* data, size_t size, long long expected) {
        if (std::fwrite(data, 1, size, job->file) != size) {
            // EIO stands in when errno is 0, because a zero fileErrno would read as no file error.
            job->fileErrno = errno ? errno : EIO;
            return false;
        }
        job->received += static_cast<long long>(size);
        // Copied as values, so the main thread never reads job->received while the worker changes
        // it. Chunks of 1000 and 500 out of 1500 report (1000, 1000, 1500), then (500, 1500,
        // 1500); an unknown length of -1 becomes 0.
        int64_t chunk = static_cast<int64_t>(size), total = job->received, announced = expected > 0 ? expected : 0;
        deliver(job, [chunk, total, announced](Downloader& owner, const DownloadTask& task) {
            auto callback = owner.onTaskProgress;
            if (callback) callback(task, chunk, total, announced);
        });
        return true;
    };
    transfer->onDone = [job](const CurlResult& result) {
        // Closing flushes buffered bytes, so a full disk may show only here; it has to precede the
        // rename. An earlier write error is kept.
        if (std::fclose(job->file) != 0 && !job->fileErrno) job->fileErrno = errno ? errno : EIO;
        job->file = nullptr;
        auto discard = [&job] { std::remove(job->tempPath.c_str()); };
        if (result.cancelled) {
            discard();
            return;
        }
        if (job->fileErrno) {
            discard();
            fail(job, ERROR_FILE_OP_FAILED, job->fileErrno,
                 "cannot write " + job->tempPath + ": " + std::strerror(job->fileErrno));
            return;
        }
        bool statusOk = result.httpStatus >= 200 && result.httpStatus < 300;
        // A 304 ends with curl code 0 yet is no success: it is reported as internal code 22 with
        // "HTTP status 304". A time-out keeps its code 28 and the worker's own message.
        if (result.curlCode != 0 || !statusOk) {
            discard();
            int internal = result.curlCode != 0 ? result.curlCode : kCurlHttpError;
            bool httpError = result.curlCode == 0 || result.curlCode == kCurlHttpError;
            std::string message = httpError ? "HTTP status " + std::to_string(result.httpStatus) : result.error;
            fail(job, ERROR_IMPL_INTERNAL, internal, message);
            return;
        }
        // Done before success is delivered, so onFileTaskSuccess finds the file at storagePath.
        if (std::rename(job->tempPath.c_str(), job->task->storagePath.c_str()) != 0) {
            int error = errno;
            discard();
            fail(job, ERROR_FILE_OP_FAILED, error,
                 "cannot move into " + job->task->storagePath + ": " + std::strerror(error));
            return;
        }
        deliver(job, [](Downloader& owner, const DownloadTask& task) {
            auto callback = owner.onFileTaskSuccess;
            if (callback) callback(task);
        });
    };
    m_worker->start(std::move(transfer));
    return task;
}

void Downloader::cancelAll() {
    // Drops deliveries already queued, which the worker's cancel flags cannot reach.
    ++m_shared->epoch;
    m_worker->cancelAll();
}

void Downloader::detachCallbacks() {
    // Queued deliveries look the callbacks up when they run, so clearing them here silences those
    // too.
    onTaskProgress = nullptr;
    onFileTaskSuccess = nullptr;
    onTaskError = nullptr;
}

}  // namespace engine::network
