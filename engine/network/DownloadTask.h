// One file download of a Downloader, as its callbacks see it. Immutable once created.
#pragma once

#include <string>

namespace engine::network {

struct DownloadTask {
    std::string identifier;
    std::string requestURL;
    std::string storagePath;
};

}  // namespace engine::network
