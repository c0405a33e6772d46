/*
 * Fetches a list of parameters from the server and hands it to one callback. listOnlineParams()
 * stores the callback and sends a request; onReply() takes that request off the in-flight list,
 * parses the body and calls back. Requests share the single m_callback, so a reply goes to the
 * callback set last, whichever request it answers.
 */
#include "online/COnlineParamsManager.h"

#include <algorithm>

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
COnlineParamsManager* g_instance = nullptr;
}

COnlineParamsManager* COnlineParamsManager::getInstance() {
    if (!g_instance) {
        g_instance = new COnlineParamsManager();
        engine::GlobalState::add(GameGlobals::ONLINE_PARAMS, "COnlineParamsManager",
                                 &COnlineParamsManager::destroyInstance);
    }
    return g_instance;
}

void COnlineParamsManager::destroyInstance() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

COnlineParamsManager::~COnlineParamsManager() {
    // Requests still waiting hold a callback that captures this object, so each is cancelled
    // before our reference to it is given up.
    for (HttpRequest* request : m_inFlight) {
        request->cancel();
        request->release();
    }
}

void COnlineParamsManager::listOnlineParams(const std::string& sn, Callback callback) {
    m_callback = std::move(callback);
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(makerServerUrl("/api/OnlineParam?sn=" + urlQueryEscape(sn)));
    request->setResponseCallback([this, request](HttpClient*, HttpResponse* response) {
        // A null response counts as a failed transfer.
        if (!response) return onReply(request, false, "");
        const std::vector<char>& data = *response->getResponseData();
        // The body is built from the byte range, as the data need not end in a zero.
        onReply(request, response->isSucceed(), std::string(data.begin(), data.end()));
    });
    m_inFlight.push_back(request);  // keeps our reference until the reply
    HttpClient::getInstance()->send(request);
}

void COnlineParamsManager::onReply(HttpRequest* request, bool succeeded, const std::string& body) {
    // Taken off the list before the release, so the destructor cannot release the same request
    // again.
    m_inFlight.erase(std::remove(m_inFlight.begin(), m_inFlight.end(), request), m_inFlight.end());
    request->release();  // the client still holds it for the rest of this call
    if (!succeeded) {
        engine::log("online/COnlineParamsManager: the parameters could not be fetched");
        return;
    }
    std::list<OnlineParamModel> params;
    OnlineReply reply = parseOnlineParamsReply(body, params);
    if (!reply.taken) {
        engine::log("online/COnlineParamsManager: the server's reply is not its envelope; ignored");
        return;
    }
    if (!m_callback) return;
    Callback callback = m_callback;  // the callback may start the next request
    if (reply.success) {
        callback(true, std::move(params));
    } else {
        // The envelope was readable but reports failure, so the caller gets false and an empty
        // list.
        callback(false, {});
    }
}
