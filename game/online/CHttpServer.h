// Client of the maker's promotions ("/api/Promotion"): sends tagged requests and hands each reply's body
// (or "HttpError" for a failed transfer) to the handler registered for its tag; replies without a handler
// are dropped. Made on first use through CSingleton and kept for the life of the process. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "i18n/CSingleton.h"
#include "i18n/GameGlobals.h"

namespace engine::network {
class HttpRequest;
}

class CHttpServer : public engine::Ref {
public:
    /// Takes the reply text of one request.
    using Handler = std::function<void(const std::string& reply)>;

    static constexpr int GLOBAL_STEP = GameGlobals::PROMOTIONS;

    static CHttpServer* getInstance() { return CSingleton<CHttpServer>::getInstance(); }
    ~CHttpServer() override;

    /// The filter id becomes "Android_" followed by `id`.
    void setFilterIdAutoPlatform(std::string id);
    const std::string& getFilterId() const { return m_filterId; }
    const std::string& getPromotionBaseUrl() const { return m_promotionBase; }

    /// One promotion request of `type` (also its tag), with the installed-apps text when not empty.
    void send(int type, bool get, std::string installed);
    /// A request to the caller's full `url` under `tag`.
    void send(std::string url, std::string tag, bool get);

    /// Replaces the handler of `tag` (an empty one removes it).
    void setHandler(const std::string& tag, Handler handler);
    void removeHandler(const std::string& tag) { m_handlers.erase(tag); }
    /// Requests sent and not yet answered.
    size_t getPendingCount() const { return m_inFlight.size(); }

private:
    friend class CSingleton<CHttpServer>;
    CHttpServer();
    void onReply(engine::network::HttpRequest* request, bool succeeded, const std::string& body);

    std::string m_promotionBase;
    std::string m_filterId;
    std::map<std::string, Handler> m_handlers;
    std::vector<engine::network::HttpRequest*> m_inFlight;  // retained
};
