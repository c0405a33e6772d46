// The outcome of one HttpRequest as its callback sees it: success, status, body, headers and error text.
//
// Reference-counted and made by HttpClient on the main thread; it retains its request.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine::network {

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {
        if (m_request) m_request->retain();
    }
    ~HttpResponse() override {
        if (m_request) m_request->release();
    }

    HttpRequest* getHttpRequest() const { return m_request; }
    /// True only for a complete transfer with a 2xx status.
    bool isSucceed() const { return m_succeed; }
    /// The HTTP status, or 0 when no response arrived (connection refused, host not found, timeout).
    long getResponseCode() const { return m_responseCode; }
    /// The body as received (also for error statuses).
    std::vector<char>* getResponseData() { return &m_data; }
    /// The raw header lines of the response.
    std::vector<char>* getResponseHeader() { return &m_header; }
    /// Why it failed: libcurl's message or "HTTP status N"; empty on success.
    const char* getErrorBuffer() const { return m_error.c_str(); }

    void setSucceed(bool succeed) { m_succeed = succeed; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setResponseData(std::vector<char> data) { m_data = std::move(data); }
    void setResponseHeader(std::vector<char> header) { m_header = std::move(header); }
    void setErrorBuffer(const std::string& error) { m_error = error; }

private:
    HttpRequest* m_request;
    bool m_succeed = false;
    long m_responseCode = 0;
    std::vector<char> m_data;
    std::vector<char> m_header;
    std::string m_error;
};

}  // namespace engine::network
