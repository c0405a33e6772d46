// Reads the files the desktop host is handed or keeps (a script, the configuration, the data folder's small
// files, a picture to copy): only regular files and only up to a cap, so that a folder, a device, a pipe or a
// huge file is a clear error instead of an empty file, a hang or an exhausted memory. Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace host {

class HostFile {
public:
    /// Far more than any text file the host reads.
    static constexpr size_t kTextCap = 4 * 1024 * 1024;
    /// A screenshot to copy into the pictures folder.
    static constexpr size_t kPictureCap = 64 * 1024 * 1024;

    enum class Result { Read, Missing, Refused };

    /// Reads `path` whole into `bytes`. Missing when nothing is there; Refused when it is a folder, not a
    /// regular file, larger than `cap` or unreadable. Either way `error` says so, naming the path.
    static Result read(const std::string& path, std::string& bytes, std::string& error, size_t cap = kTextCap);
};

}  // namespace host
