// One HTTP request for HttpClient: method, URL, headers, body, a tag and the completion callback.
//
// Reference-counted: create with `new` (count 1), hand it to HttpClient::send (which retains it until the
// callback has run), then release your own reference. Built and read on the main thread; cancel() from any.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine::network {

class HttpClient;
class HttpResponse;

/// Runs on the main thread; `response` is valid during the call (retain it to keep it).
using HttpCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };

    HttpRequest() = default;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    void setRequestData(const char* data, size_t size) { m_data.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return m_data; }
    /// Whole header lines, e.g. "Content-Type: application/json".
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    void setResponseCallback(HttpCallback callback) { m_callback = std::move(callback); }
    const HttpCallback& getCallback() const { return m_callback; }

    /// Aborts the transfer and guarantees the callback never runs (for an owner that goes away first).
    void cancel() { *m_cancelled = true; }
    bool isCancelled() const { return *m_cancelled; }
    /// The flag the transfer watches; shared so it outlives whichever side ends first.
    const std::shared_ptr<std::atomic<bool>>& getCancelFlag() const { return m_cancelled; }

private:
    Type m_type = Type::GET;
    std::string m_url;
    std::vector<char> m_data;
    std::vector<std::string> m_headers;
    std::string m_tag;
    HttpCallback m_callback;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine::network
