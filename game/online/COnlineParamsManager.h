// Client of the maker's online parameters ("/api/OnlineParam"): lists the app's key-value parameters.
//
// One request at a time: a new request replaces the stored callback, so replies still in flight go to the
// newer one. The callback runs on the main thread; it never runs for a failed transfer or a body that is
// not the server's envelope. Main thread only.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "online/OnlineParamModel.h"

namespace engine::network {
class HttpRequest;
}

class COnlineParamsManager : public engine::Ref {
public:
    using Callback = std::function<void(bool success, std::list<OnlineParamModel> params)>;

    /// Made on first use and kept for the life of the process.
    static COnlineParamsManager* getInstance();
    /// Cancels what is in flight and forgets the instance (tests).
    static void destroyInstance();

    /// GETs the parameters of the app `sn`; (true, list) for "Code" 200, else (false, empty list).
    void listOnlineParams(const std::string& sn, Callback callback);
    /// Requests sent and not yet answered.
    size_t getPendingCount() const { return m_inFlight.size(); }

private:
    COnlineParamsManager() = default;
    ~COnlineParamsManager() override;
    void onReply(engine::network::HttpRequest* request, bool succeeded, const std::string& body);

    Callback m_callback;
    std::vector<engine::network::HttpRequest*> m_inFlight;  // retained
};
