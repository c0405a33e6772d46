/*
 * Reads one whole file into a string, with a size limit and an error text the player can
 * understand. The file is opened first and then examined through the descriptor, so the checks and
 * the reading concern the same file even if the path is replaced meanwhile. Whatever the outcome,
 * bytes holds either the full contents or nothing.
 */
#include "host/desktop/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string megabytes(size_t bytes) {
    // Whole megabytes, rounded down: 4194304 bytes give "4 MB", while a cap below 1048576 would
    // read as "0 MB".
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

HostFile::Result HostFile::read(const std::string& path, std::string& bytes, std::string& error, size_t cap) {
    bytes.clear();
    // Without O_NONBLOCK, opening a pipe would wait for a writer before the check below could refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since building the message strings may change errno.
        const int code = errno;
        // ENOTDIR means that a part of the path before the last is not a folder, so the file
        // cannot exist either.
        if (code == ENOENT || code == ENOTDIR) {
            error = "there is no file " + quoted(path);
            return Result::Missing;
        }
        error = "cannot read " + quoted(path) + ": " + std::strerror(code);
        return Result::Refused;
    }
    struct stat info {};
    Result result = Result::Refused;
    if (::fstat(fd, &info) != 0) {
        error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = quoted(path) + " is a folder, not a file";
    } else if (!S_ISREG(info.st_mode)) {
        error = quoted(path) + " is not a regular file (a device or a pipe?)";
    } else if (static_cast<unsigned long long>(info.st_size) > cap) {
        error = quoted(path) + " is larger than " + megabytes(cap);
    } else {
        // The file may grow while it is read: the cap holds for what is read, not only for what was seen.
        char buffer[64 * 1024];
        result = Result::Read;
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
                result = Result::Refused;
                break;
            }
            if (got == 0) break;
            // Tested before appending, so bytes does not grow past the cap. A file of exactly cap
            // bytes is accepted.
            if (bytes.size() + static_cast<size_t>(got) > cap) {
                error = quoted(path) + " is larger than " + megabytes(cap);
                result = Result::Refused;
                break;
            }
            bytes.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    // A failure halfway leaves a partial text behind; it is dropped so that a caller cannot take
    // it for the file.
    if (result != Result::Read) bytes.clear();
    return result;
}

}  // namespace host
