// Opens web addresses in the desktop's browser through xdg-open, started directly (no shell) with the
// address as its one argument. Only http and https addresses are opened.
#pragma once

#include <string>

namespace host {

class UrlOpener {
public:
    /// An http:// or https:// address with a host and no spaces or control characters.
    static bool isOpenable(const std::string& url);
    /// Starts `opener` (found on $PATH) with the address and does not wait for it; false for an address
    /// that is not openable or when the process cannot start. The opener is detached, so no child is left.
    static bool open(const std::string& url, const std::string& opener = "xdg-open");
};

}  // namespace host
