/*
 * Sends the list and submit requests for world best records and routes a list reply to the stored
 * callback. Both kinds of request are made by start(), which enters them in m_inFlight, and their
 * response callbacks call finish() first, which takes them out again. A list reply then goes
 * through onListReply(), which parses it and runs m_callback, while a submission ends at finish().
 * What is still in flight when the manager is destroyed is cancelled by the destructor.
 */
#include "online/CWorldBestRecordManager.h"

#include <algorithm>

#include "data/SHA1.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "i18n/GameGlobals.h"
#include "online/OnlineProtocol.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {
CWorldBestRecordManager* g_instance = nullptr;
}

CWorldBestRecordManager* CWorldBestRecordManager::getInstance() {
    if (!g_instance) {
        g_instance = new CWorldBestRecordManager();
        // Registered together with the creation, so an instance made after a teardown is
        // registered anew.
        engine::GlobalState::add(GameGlobals::WORLD_BEST, "CWorldBestRecordManager",
                                 &CWorldBestRecordManager::destroyInstance);
    }
    return g_instance;
}

void CWorldBestRecordManager::destroyInstance() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

CWorldBestRecordManager::~CWorldBestRecordManager() {
    for (HttpRequest* request : m_inFlight) {
        // The response callbacks capture a bare `this`, so pending requests are cancelled before
        // the manager is gone; the release gives back the reference start() kept.
        request->cancel();
        request->release();
    }
}

// Only prepares the request: the caller still has to set the response callback and send it.
HttpRequest* CWorldBestRecordManager::start(const std::string& url, bool get) {
    auto* request = new HttpRequest();
    request->setRequestType(get ? HttpRequest::Type::GET : HttpRequest::Type::POST);
    request->setUrl(url);
    m_inFlight.push_back(request);  // keeps our reference until the reply
    return request;
}

void CWorldBestRecordManager::finish(HttpRequest* request) {
    m_inFlight.erase(std::remove(m_inFlight.begin(), m_inFlight.end(), request), m_inFlight.end());
    request->release();  // the client still holds it for the rest of its callback
}

void CWorldBestRecordManager::listBestRecords(const std::string& sn, Callback callback) {
    m_callback = std::move(callback);
    HttpRequest* request = start(makerServerUrl("/api/WorldBestRecord/List?sn=" + urlQueryEscape(sn)), true);
    request->setResponseCallback([this, request](HttpClient*, HttpResponse* response) {
        // Must come first: the user's callback may destroy the manager, and a request still in
        // m_inFlight would then be cancelled and released a second time by the destructor.
        finish(request);
        if (!response) return onListReply(false, "");
        const std::vector<char>& data = *response->getResponseData();
        onListReply(response->isSucceed(), std::string(data.begin(), data.end()));
    });
    HttpClient::getInstance()->send(request);
}

void CWorldBestRecordManager::onListReply(bool succeeded, const std::string& body) {
    if (!succeeded) {
        engine::log("online/CWorldBestRecordManager: the records could not be fetched");
        return;
    }
    std::list<WorldBestRecordModel> records;
    OnlineReply reply = parseWorldRecordsReply(body, records);
    // Not taken and not successful are different cases: a full envelope with "Code" 500 is taken,
    // so the callback still runs, with (false, empty list).
    if (!reply.taken) {
        engine::log("online/CWorldBestRecordManager: the server's reply is not its envelope; ignored");
        return;
    }
    if (!m_callback) return;
    Callback callback = m_callback;  // the callback may start the next request
    // From here on only locals are used, so the callback may also destroy the manager.
    if (reply.success) {
        callback(true, std::move(records));
    } else {
        callback(false, {});
    }
}

void CWorldBestRecordManager::setBestRecord(const std::string& sn, const std::string& key, int type, long record) {
    // The signed text holds `sn` as given, while the URL holds it escaped: "a b" is signed as "a
    // b" but sent as "a%20b".
    const std::string text = worldRecordSignText(sn, type, record, key);
    SHA1 sha;
    sha.addBytes(text.data(), text.size());
    const std::string sign = sha.getFingerprint();
    const std::string url =
        makerServerUrl("/api/WorldBestRecord/Set?sn=" + urlQueryEscape(sn) + "&type=" + std::to_string(type) +
                       "&record=" + std::to_string(record) + "&sign=" + sign);
    // A POST whose values all travel in the query string; no body is set.
    HttpRequest* request = start(url, false);
    // The reply says nothing the game uses: it is read and dropped.
    request->setResponseCallback([this, request](HttpClient*, HttpResponse*) { finish(request); });
    HttpClient::getInstance()->send(request);
}
