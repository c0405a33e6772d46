// Runs the maker-server program on a free loopback port and stops it afterwards; admin() switches its
// replies between cases.
#pragma once

#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackServerProcess.h"

namespace korvane_test {

class MakerServerProcess : public LoopbackServerProcess {
public:
    explicit MakerServerProcess(std::vector<std::string> args)
        : LoopbackServerProcess(MAKER_SERVER_EXE, std::move(args)) {}

    /// POSTs an admin command ("/admin/reply?mode=nested"); true for a 200.
    bool admin(const std::string& target) const {
        httplib::Client client("127.0.0.1", port());
        auto res = client.Post(target.c_str());
        return res && res->status == 200;
    }
    /// The requests the server received, one "METHOD target" a line.
    std::vector<std::string> requests() const {
        httplib::Client client("127.0.0.1", port());
        auto res = client.Get("/admin/requests");
        std::vector<std::string> lines;
        if (!res) return lines;
        size_t start = 0;
        for (size_t nl; (nl = res->body.find('\n', start)) != std::string::npos; start = nl + 1) {
            lines.push_back(res->body.substr(start, nl - start));
        }
        return lines;
    }
};

}  // namespace korvane_test
