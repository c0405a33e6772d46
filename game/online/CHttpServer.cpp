/*
 * Sends promotion requests through the shared HTTP client and routes each reply by its tag. Both
 * send() overloads end in the one taking a URL, which lists the request in m_inFlight; onReply()
 * takes it off again and looks for a handler. The lookup happens when the reply arrives, so a
 * handler may be set, replaced or removed after sending.
 */
#include "online/CHttpServer.h"

#include <algorithm>

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "online/OnlineProtocol.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

CHttpServer::CHttpServer() : m_promotionBase(makerServerUrl("/api/Promotion?type=")) {}

// The process-wide HTTP client serves others too (song downloads): only this object's requests end here.
CHttpServer::~CHttpServer() {
    m_handlers.clear();
    for (HttpRequest* request : m_inFlight) {
        request->cancel();
        request->release();
    }
}

void CHttpServer::setFilterIdAutoPlatform(std::string id) {
    m_filterId = "Android_" + id;
}

void CHttpServer::setHandler(const std::string& tag, Handler handler) {
    if (handler) {
        m_handlers[tag] = std::move(handler);
    } else {
        m_handlers.erase(tag);
    }
}

void CHttpServer::send(int type, bool get, std::string installed) {
    // For type 3 the URL continues "type=3&sn=" plus the escaped filter id, and the tag is "3", so
    // all requests of one type share a handler.
    std::string url = m_promotionBase + std::to_string(type) + "&sn=" + urlQueryEscape(m_filterId);
    if (!installed.empty()) url += "&installed=" + urlQueryEscape(installed);
    send(url, std::to_string(type), get);
}

void CHttpServer::send(std::string url, std::string tag, bool get) {
    auto* request = new HttpRequest();
    request->setRequestType(get ? HttpRequest::Type::GET : HttpRequest::Type::POST);
    request->setUrl(url);
    request->setTag(tag);
    // Captures bare pointers: the entry in m_inFlight keeps the request alive, and the destructor
    // cancels whatever is still pending because the callback uses this object.
    request->setResponseCallback([this, request](HttpClient*, HttpResponse* response) {
        if (!response) return onReply(request, false, "");
        const std::vector<char>& data = *response->getResponseData();
        onReply(request, response->isSucceed(), std::string(data.begin(), data.end()));
    });
    m_inFlight.push_back(request);  // keeps our reference until the reply
    HttpClient::getInstance()->send(request);
}

void CHttpServer::onReply(HttpRequest* request, bool succeeded, const std::string& body) {
    m_inFlight.erase(std::remove(m_inFlight.begin(), m_inFlight.end(), request), m_inFlight.end());
    // Copied before our reference is given up, as the lookup below still needs it.
    const std::string tag = request->getTag();
    request->release();  // the client still holds it for the rest of this call
    auto it = m_handlers.find(tag);
    if (it == m_handlers.end()) return;
    Handler handler = it->second;  // the handler may replace itself
    handler(succeeded ? body : "HttpError");
}
