// Fetches one song file from the song CDN into the writable "mp3/" folder under a signed address. The
// signature carries the time; when the first attempt fails, the time service is asked once and the file is
// signed again with the server's clock and fetched a second time.
//
// One per process, created on first use and never added to a scene; tests forget it with destroyInstance().
// The file lands under its final name only when it is complete (the engine's downloader writes a temporary
// file and renames it). Each download reports exactly one result pair, except a reported success whose file
// is then missing, which reports nothing. Main thread only: every callback runs there.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine::network {
class Downloader;
class HttpClient;
class HttpRequest;
class HttpResponse;
struct DownloadTask;
}  // namespace engine::network

class HttpDownLoadingHelper : public engine::Node {
public:
    /// The success pair; every other pair is a failure (see the header of the .cpp for the list).
    static constexpr int kSuccessCode = -666;
    /// Seconds added to the clock before signing: the CDN's stamps are the wall clock of UTC+8.
    static constexpr long long kSignShift = 28800;

    /// Posted on the notification centre after every download's result, success or failure, whether or
    /// not a listener heard it (a closed layer's transfer that lands later too).
    static constexpr const char* kResultNotification = "notify_download";

    using ProgressCallback = std::function<void(float percent)>;
    using ResultCallback = std::function<void(int code, int internalCode)>;

    static HttpDownLoadingHelper* getInstance();
    /// The instance if it exists, without creating one.
    static HttpDownLoadingHelper* peekInstance();
    /// Cancels what is in flight without reporting and forgets the instance (tests; process end).
    static void destroyInstance();
    /// Whether a transfer or a time request is still running (false when there is no instance). Transfers
    /// of closed layers count too: they carry on until their file lands or fails.
    static bool isBusy();
    /// Busy, and a listener (a progress layer) is waiting for the result.
    static bool isAwaited();
    /// Whether the last download of `fileName` in this process failed (false once one succeeds).
    static bool hasFailed(const std::string& fileName);
    /// Removes temporary files that transfers of processes no longer running left in the writable "mp3/"
    /// folder (a kill mid-transfer). Call once at start, before the first download.
    static int removeStrayFiles();

    /// Starts fetching `name` (like "1234.mp3"); the other two arguments are not used.
    void DownloadMusicToSandBox(const std::string& name, const std::string& unused = "", bool unusedFlag = false);
    /// One listener at a time: a new callback replaces the old one.
    void setDownLoadProgressCallback(ProgressCallback callback) { m_progressCallback = std::move(callback); }
    void setDownLoadSuccessCallback(ResultCallback callback) { m_resultCallback = std::move(callback); }
    /// Removes both callbacks; a download in flight carries on silently.
    void cleanDownLoadCallbacks();

    void onChangeUrl();
    void onDownloadSend();
    void onHttpRequest();
    void onHttpComplete(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    /// Takes the sign time from a time-service answer {"data":{"t":"<milliseconds>"}}; false if unusable.
    bool readJson(const std::string& body);

    const std::string& getFileName() const { return m_fileName; }
    /// The signed address of the current attempt; it is a credential while fresh, so it is never logged.
    const std::string& getUrl() const { return m_url; }
    long long getSignTime() const { return m_signTime; }
    void setSignTime(long long seconds) { m_signTime = seconds; }
    bool getRetryUsed() const { return m_retryUsed; }
    /// Whether the current download has reported its result, and which; lets a listener that was away
    /// (its scene covered by another) catch up.
    bool getFinishedResult(int& code, int& internalCode) const;

    ~HttpDownLoadingHelper() override;

private:
    struct Attempt;

    HttpDownLoadingHelper() = default;
    void onTaskSuccess(Attempt& attempt, const engine::network::DownloadTask& task);
    void onTaskProgress(const Attempt& attempt, const engine::network::DownloadTask& task, int64_t received,
                        int64_t expected);
    void onTaskError(Attempt& attempt, const engine::network::DownloadTask& task, int code, int internalCode);
    /// Whether the task's file is the one being fetched now (any file when the name is empty).
    bool isCurrentFile(const engine::network::DownloadTask& task) const;
    bool isCurrentAttempt(const Attempt& attempt) const;
    void report(int code, int internalCode);
    void reportProgress(float percent);
    /// Frees downloaders whose task has ended; dropLater() does it in a later main-thread task.
    void dropFinishedAttempts();
    void dropLater();

    std::string m_fileName;
    std::string m_url;
    long long m_signTime = 0;
    bool m_retryUsed = false;
    ProgressCallback m_progressCallback;
    ResultCallback m_resultCallback;

    unsigned int m_download = 0;  // counts DownloadMusicToSandBox calls
    bool m_reported = false;      // the current download has called its result callback
    int m_resultCode = 0, m_resultInternal = 0;
    std::set<std::string> m_failedFiles;                    // files whose last download failed
    std::vector<std::unique_ptr<Attempt>> m_attempts;       // every downloader whose task may still report
    engine::network::HttpRequest* m_timeRequest = nullptr;  // retained while in flight
};
