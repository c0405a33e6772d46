// Result pairs of a download:
//   (-666, -666)                 the file was downloaded and is present
//   (40, 0)                      the time request got no response object
//   (40, 4)                      the time request failed
//   (41, 7)                      the time answer is unusable
//   (error code, internal code)  the downloader's error for the second attempt
#include "screens/HttpDownLoadingHelper.h"

#include <rapidjson/document.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "data/GameData.h"
#include "data/SongFiles.h"
#include "data/md5.h"
#include "engine/audio/Mp3Probe.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/network/Downloader.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/services/AppConfig.h"
#include "engine/services/Scheduler.h"
#include "i18n/GameGlobals.h"
#include "platform/ConfigKeys.h"

namespace {

constexpr const char* kTimeTag = "WebTime";
constexpr const char* kLog = "screens/HttpDownLoadingHelper";
// The engine's downloader names its temporary files "<target>.part-<pid>-<serial>".
constexpr const char* kPartMarker = ".part-";

// Holds the creation reference from getInstance() until destroyInstance() releases it. It is null
// before and after that, so the static queries and the task queued by dropLater() test it first.
HttpDownLoadingHelper* g_instance = nullptr;

// Text after the last slash, or the whole path when it has none: "a/mp3/12.mp3" gives "12.mp3".
std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The process id in a temporary file's name, or 0 when the name has none.
long partOwner(const std::string& name) {
    // The search runs from the end, so a target name that itself contains the marker does no harm:
    // "x.part-1.mp3.part-812-3" still yields 812.
    size_t at = name.rfind(kPartMarker);
    if (at == std::string::npos) return 0;
    const char* digits = name.c_str() + at + std::char_traits<char>::length(kPartMarker);
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    // At least one digit must be read and a dash must follow: "12.mp3.part-812-3" gives 812,
    // "12.mp3.part-812" gives 0. Zero and negative ids are turned into 0 because kill() would take
    // them as process groups.
    return end != digits && *end == '-' && pid > 0 ? pid : 0;
}

// A song must be a whole MP3 before it takes its place: an error page, a cut body or one with a hole never
// lands, and a body the CDN ended by closing the connection lands only when the file's own header proves it.
engine::network::ContentVerdict checkSong(const std::string& path, std::string& reason) {
    switch (engine::Mp3Probe::checkFile(path, reason)) {
        case engine::Mp3Probe::Verdict::ProvenWhole:
            return engine::network::ContentVerdict::ProvenWhole;
        case engine::Mp3Probe::Verdict::Contiguous:
            return engine::network::ContentVerdict::Accepted;
        case engine::Mp3Probe::Verdict::Refused:
            break;
    }
    return engine::network::ContentVerdict::Refused;
}

}  // namespace

// One try at fetching a file; the first try and the retry of a download carry the same number.
// Attempts live on the heap behind unique_ptr because the downloader's callbacks capture their
// address, which must not change when m_attempts grows.
struct HttpDownLoadingHelper::Attempt {
    std::unique_ptr<engine::network::Downloader> downloader;
    unsigned int download = 0;  // the DownloadMusicToSandBox call it belongs to
    bool ended = false;         // its task reported success or error
};

HttpDownLoadingHelper* HttpDownLoadingHelper::getInstance() {
    if (!g_instance) {
        g_instance = new HttpDownLoadingHelper();
        engine::GlobalState::add(GameGlobals::DOWNLOADS, "HttpDownLoadingHelper",
                                 &HttpDownLoadingHelper::destroyInstance);
        g_instance->init();
    }
    return g_instance;
}

HttpDownLoadingHelper* HttpDownLoadingHelper::peekInstance() {
    return g_instance;
}

// The global is cleared before the release, so a cleanup task still queued by dropLater() finds no
// helper instead of a deleted one.
void HttpDownLoadingHelper::destroyInstance() {
    if (!g_instance) return;
    HttpDownLoadingHelper* helper = g_instance;
    g_instance = nullptr;
    helper->release();
}

// The time request counts as busy because between a failed first attempt and the retry no transfer
// is running. Ended attempts can stay in the list until the next cleanup, so they are skipped.
bool HttpDownLoadingHelper::isBusy() {
    if (!g_instance) return false;
    if (g_instance->m_timeRequest) return true;
    for (const auto& attempt : g_instance->m_attempts) {
        if (!attempt->ended) return true;
    }
    return false;
}

bool HttpDownLoadingHelper::isAwaited() {
    // isBusy() is false without an instance, so the short circuit is what protects the
    // dereference.
    return isBusy() && g_instance->m_resultCallback;
}

int HttpDownLoadingHelper::removeStrayFiles() {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(SongFiles::downloadFolder(), ec)) {
        long pid = partOwner(entry.path().filename().string());
        // A transfer of another game still running on the same folder keeps its file.
        if (pid == 0 ||
            (pid != static_cast<long>(getpid()) && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError)) ++removed;
    }
    if (removed) engine::log("%s: removed %d unfinished download(s)", kLog, removed);
    return removed;
}

HttpDownLoadingHelper::~HttpDownLoadingHelper() {
    // The response callback captures this helper, so a request in flight is cancelled before its
    // reference is given up.
    if (m_timeRequest) {
        m_timeRequest->cancel();
        m_timeRequest->release();
        m_timeRequest = nullptr;
    }
    // Each downloader cancels its transfer and removes its temporary file; nothing reports any more.
    m_attempts.clear();
}

// Raising m_download makes callbacks and time answers of earlier downloads recognisable as stale,
// since they carry the old number. Earlier transfers are not cancelled, and the listener's
// callbacks stay set.
void HttpDownLoadingHelper::DownloadMusicToSandBox(const std::string& name, const std::string&, bool) {
    ++m_download;
    m_fileName = name;
    m_signTime = static_cast<long long>(std::time(nullptr)) + kSignShift;
    m_retryUsed = false;
    m_reported = false;
    // The address must be signed first, because onDownloadSend() uses m_url as it stands.
    onChangeUrl();
    onDownloadSend();
}

// report() still records the pair when no callback is set, so a listener that returns later can
// read it through getFinishedResult().
void HttpDownLoadingHelper::cleanDownLoadCallbacks() {
    m_progressCallback = nullptr;
    m_resultCallback = nullptr;
}

// Both arguments are left untouched when the answer is false.
bool HttpDownLoadingHelper::getFinishedResult(int& code, int& internalCode) const {
    if (!m_reported) return false;
    code = m_resultCode;
    internalCode = m_resultInternal;
    return true;
}

void HttpDownLoadingHelper::onChangeUrl() {
    if (m_signTime <= 0) return;
    time_t signTime = static_cast<time_t>(m_signTime);
    std::tm broken{};
    char stamp[32];
    if (!gmtime_r(&signTime, &broken) || std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M", &broken) == 0) {
        engine::log("%s: sign time %lld cannot be written as a date", kLog, m_signTime);
        return;
    }
    const std::string prefix = m_fileName.find('r') != std::string::npos ? "/mp3/reviewList/" : "/mp3/";
    const std::string key = engine::AppConfig::getString(ConfigKeys::CDN_KEY);
    const std::string base = engine::AppConfig::getString(ConfigKeys::CDN_BASE);
    const std::string hash = md5(key + stamp + prefix + m_fileName);
    m_url = base + stamp + "/" + hash + prefix + m_fileName;
}

void HttpDownLoadingHelper::onDownloadSend() {
    dropFinishedAttempts();
    const std::string folder = SongFiles::downloadFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) engine::log("%s: cannot create %s: %s", kLog, folder.c_str(), ec.message().c_str());

    auto attempt = std::make_unique<Attempt>();
    attempt->downloader = std::make_unique<engine::network::Downloader>();
    attempt->download = m_download;
    Attempt* current = attempt.get();
    // The downloader dies with its attempt, and only after its task ended, so these never outlive `this`.
    current->downloader->onFileTaskSuccess = [this, current](const engine::network::DownloadTask& task) {
        onTaskSuccess(*current, task);
    };
    current->downloader->onTaskProgress = [this, current](const engine::network::DownloadTask& task, int64_t,
                                                          int64_t received, int64_t expected) {
        onTaskProgress(*current, task, received, expected);
    };
    current->downloader->onTaskError = [this, current](const engine::network::DownloadTask& task, int code,
                                                       int internalCode, const std::string&) {
        onTaskError(*current, task, code, internalCode);
    };
    m_attempts.push_back(std::move(attempt));
    // A song must be a whole MP3 before it takes its place: an error page or a cut body never lands.
    current->downloader->createDownloadFileTask(m_url, SongFiles::downloadedPath(m_fileName), "", checkSong);
}

bool HttpDownLoadingHelper::isCurrentFile(const engine::network::DownloadTask& task) const {
    return m_fileName.empty() || baseName(task.storagePath) == m_fileName;
}

// Being last is not enough. Say download 1 still runs while the first attempt of download 2 fails
// and is dropped: the attempt of download 1 is then last again, and only its number keeps its
// events from counting for download 2.
bool HttpDownLoadingHelper::isCurrentAttempt(const Attempt& attempt) const {
    return !m_attempts.empty() && m_attempts.back().get() == &attempt && attempt.download == m_download;
}

void HttpDownLoadingHelper::onTaskSuccess(Attempt& attempt, const engine::network::DownloadTask& task) {
    // Set ahead of the early returns, so that a stale attempt is freed too and no longer counts in
    // isBusy().
    attempt.ended = true;
    dropLater();
    if (!isCurrentFile(task)) {
        engine::log("%s: %s arrived after another download started", kLog, baseName(task.storagePath).c_str());
        return;
    }
    // An earlier download of the same file may land first; the file is there either way, reported once.
    if (m_reported) return;
    if (!GameData::getInstance()->isHaveFileData(m_fileName, false)) {
        engine::log("%s: %s was reported complete but cannot be read", kLog, m_fileName.c_str());
        return;
    }
    // onTaskProgress() holds 100 back, so the listener gets it here, just before the success pair.
    reportProgress(100.0f);
    report(kSuccessCode, kSuccessCode);
}

void HttpDownLoadingHelper::onTaskProgress(const Attempt& attempt, const engine::network::DownloadTask& task,
                                           int64_t received, int64_t expected) {
    if (!isCurrentAttempt(attempt) || !isCurrentFile(task) || m_reported) return;
    // 50 of 200 bytes gives 25. An unknown total, zero or negative, gives 0.
    float percent =
        expected > 0 ? static_cast<float>(static_cast<double>(received) / static_cast<double>(expected) * 100.0) : 0.0f;
    if (percent > 100.0f) percent = 100.0f;
    // 100 comes only with success.
    if (percent < 100.0f) reportProgress(percent);
}

void HttpDownLoadingHelper::onTaskError(Attempt& attempt, const engine::network::DownloadTask& task, int code,
                                        int internalCode) {
    attempt.ended = true;
    dropLater();
    // Only the attempt in flight speaks for the current download: an older transfer's failure (of a layer
    // the player closed) must neither end nor retry the download that followed it.
    if (!isCurrentAttempt(attempt) || !isCurrentFile(task) || m_reported) {
        engine::log("%s: an earlier transfer of %s failed (%d, %d)", kLog, baseName(task.storagePath).c_str(), code,
                    internalCode);
        return;
    }
    if (!m_retryUsed) {
        engine::log("%s: %s failed (%d, %d); asking the time service", kLog, m_fileName.c_str(), code, internalCode);
        // Set before the request goes out, so a failure of the second attempt falls through to
        // report(). Nothing is reported for the first failure; the listener keeps waiting.
        m_retryUsed = true;
        onHttpRequest();
        return;
    }
    report(code, internalCode);
}

void HttpDownLoadingHelper::onHttpRequest() {
    const std::string url = engine::AppConfig::getString(ConfigKeys::TIME_SERVICE_URL);
    auto* request = new engine::network::HttpRequest();
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTag(kTimeTag);
    const unsigned int download = m_download;
    request->setResponseCallback(
        [this, download](engine::network::HttpClient* client, engine::network::HttpResponse* response) {
            if (m_timeRequest && response && response->getHttpRequest() == m_timeRequest) {
                m_timeRequest->release();
                m_timeRequest = nullptr;
            }
            if (download != m_download) return;  // the player started another download meanwhile
            onHttpComplete(client, response);
        });
    if (m_timeRequest) {
        m_timeRequest->cancel();
        m_timeRequest->release();
    }
    m_timeRequest = request;  // keeps the creation reference until the answer
    engine::network::HttpClient::getInstance()->send(request);
}

// Each failure ends the download with a reported pair and no second transfer. A usable answer
// starts the second attempt under the same download number.
void HttpDownLoadingHelper::onHttpComplete(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    if (!response) {
        report(40, 0);
        return;
    }
    if (!response->isSucceed()) {
        engine::log("%s: the time service failed: %s", kLog, response->getErrorBuffer());
        report(40, 4);
        return;
    }
    const std::vector<char>* data = response->getResponseData();
    std::string body(data->begin(), data->end());
    if (!readJson(body)) {
        engine::log("%s: the time service's answer is unusable", kLog);
        report(41, 7);
        return;
    }
    // readJson() has just put the server's time into m_signTime, so signing again yields a new
    // stamp and hash.
    onChangeUrl();
    onDownloadSend();
}

bool HttpDownLoadingHelper::readJson(const std::string& body) {
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deep nesting in the answer cannot use up the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsObject()) return false;
    auto t = data->value.FindMember("t");
    if (t == data->value.MemberEnd() || !t->value.IsString()) return false;
    // Milliseconds since the epoch: the first ten digits are the seconds.
    std::string seconds = std::string(t->value.GetString(), t->value.GetStringLength()).substr(0, 10);
    if (seconds.empty() || seconds.find_first_not_of("0123456789") != std::string::npos) return false;
    // "1700000000123" is cut to 1700000000 and becomes 1700028800. The digit check rules out signs
    // and blanks, and ten digits cannot overflow. m_signTime changes only here, after all checks,
    // so a bad answer leaves it alone.
    m_signTime = std::strtoll(seconds.c_str(), nullptr, 10) + kSignShift;
    return true;
}

void HttpDownLoadingHelper::report(int code, int internalCode) {
    m_reported = true;
    m_resultCode = code;
    m_resultInternal = internalCode;
    if (code != kSuccessCode) engine::log("%s: %s failed (%d, %d)", kLog, m_fileName.c_str(), code, internalCode);
    // A copy: the listener may replace or clear the callbacks while it runs.
    if (code == kSuccessCode) {
        m_failedFiles.erase(m_fileName);
    } else {
        m_failedFiles.insert(m_fileName);
    }
    ResultCallback callback = m_resultCallback;
    if (callback) callback(code, internalCode);
    // After the listener: the song rows redraw with the file in, or offer it again.
    engine::NotificationCenter::getInstance()->postNotification(kResultNotification);
}

bool HttpDownLoadingHelper::hasFailed(const std::string& fileName) {
    return g_instance && g_instance->m_failedFiles.count(fileName) > 0;
}

void HttpDownLoadingHelper::reportProgress(float percent) {
    // Copied for the same reason as in report().
    ProgressCallback callback = m_progressCallback;
    if (callback) callback(percent);
}

// Called from inside a downloader's own callback, where erasing the attempt would destroy the
// function being executed; hence the later task. It goes through g_instance because the helper may
// be gone by then.
void HttpDownLoadingHelper::dropLater() {
    engine::Scheduler::performFunctionInMainThread([] {
        if (g_instance) g_instance->dropFinishedAttempts();
    });
}

void HttpDownLoadingHelper::dropFinishedAttempts() {
    for (auto it = m_attempts.begin(); it != m_attempts.end();) {
        // Erasing keeps the order of the rest, so the newest remaining attempt stays at the back.
        it = (*it)->ended ? m_attempts.erase(it) : it + 1;
    }
}
