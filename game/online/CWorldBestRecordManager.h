// Client of the maker's world best records ("/api/WorldBestRecord/List" and ".../Set"): lists the best
// record of every record type and submits new records signed with SHA-1.
//
// One list request at a time: a new request replaces the stored callback, so replies still in flight go to
// the newer one. The callback runs on the main thread; it never runs for a failed transfer or a body that is
// not the server's envelope. Main thread only.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "online/WorldBestRecordModel.h"

namespace engine::network {
class HttpRequest;
}

class CWorldBestRecordManager : public engine::Ref {
public:
    using Callback = std::function<void(bool success, std::list<WorldBestRecordModel> records)>;

    /// Made on first use and kept for the life of the process.
    static CWorldBestRecordManager* getInstance();
    /// Cancels what is in flight and forgets the instance (tests).
    static void destroyInstance();

    /// GETs the records of the app `sn`; (true, list) for "Code" 200, else (false, empty list).
    void listBestRecords(const std::string& sn, Callback callback);
    /// POSTs one record, signed with the SHA-1 of the record's text and `key`; the key itself is never
    /// sent nor kept. Nothing is reported back.
    void setBestRecord(const std::string& sn, const std::string& key, int type, long record);
    /// Requests sent and not yet answered.
    size_t getPendingCount() const { return m_inFlight.size(); }

private:
    CWorldBestRecordManager() = default;
    ~CWorldBestRecordManager() override;
    engine::network::HttpRequest* start(const std::string& url, bool get);
    void finish(engine::network::HttpRequest* request);
    void onListReply(bool succeeded, const std::string& body);

    Callback m_callback;
    std::vector<engine::network::HttpRequest*> m_inFlight;  // retained
};
