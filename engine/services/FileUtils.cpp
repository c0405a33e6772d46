/*
 * Resolves names to paths, then reads, writes and inspects files through POSIX calls and
 * std::filesystem. A read resolves its name, loads the bytes and passes them to the decode hook
 * when the extension has a key. Writes, removals, renames and folder creation take their path as
 * given, without the search paths. One shared instance holds the search paths, resource root,
 * keys, hook and writable folder, and the reads depend on whatever was set before them. Filesystem
 * queries mostly take an error_code, so a failure comes back as a plain result instead of an
 * exception.
 */
#include "engine/services/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Function-local, so the slot is built on first use, whatever the order of static initialisation.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> slot;
    return slot;
}

// Folders are stored with their slash so that joining is plain concatenation. Empty stays empty: a
// slash there would turn "not set" into the filesystem root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
}  // namespace

FileUtils::FileUtils() = default;

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        // The constructor is private, so std::make_unique could not reach it.
        slot.reset(new FileUtils());
        // Runs each time the slot is filled, so an instance made again after destroyInstance is
        // handed over for teardown too.
        GlobalState::add(GlobalState::FILES, "FileUtils", &FileUtils::destroyInstance);
    }
    return slot.get();
}

// Pointers from getInstance dangle after this; the next getInstance builds an instance with no
// settings.
void FileUtils::destroyInstance() {
    instanceSlot().reset();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const auto& p : paths) m_searchPaths.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), p);
    } else {
        m_searchPaths.push_back(p);
    }
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    m_resourceRoot = withSlash(path);
}

// The first entry that exists wins, file or folder alike, so an earlier match hides later ones.
// With root "/app/" and search path "img/", "a.png" is tried as "/app/img/a.png", then as
// "/app/a.png". An absolute search path is used without the root, and an empty one stands for the
// root itself.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    std::error_code ec;
    if (filename[0] == '/') return fs::exists(filename, ec) ? filename : "";
    for (const auto& dir : m_searchPaths) {
        std::string candidate =
            dir[0] == '/' || m_resourceRoot.empty() ? dir + filename : m_resourceRoot + dir + filename;
        if (fs::exists(candidate, ec)) return candidate;
    }
    std::string candidate = m_resourceRoot + filename;
    if (fs::exists(candidate, ec)) return candidate;
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    if (!path.empty() && path[0] == '/') return fs::is_directory(path, ec);
    std::string full = fullPathForFilename(path);
    return !full.empty() && fs::is_directory(full, ec);
}

// create_directories reports false for a folder that was already there, so the answer comes from
// asking whether the folder exists now.
bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

// False also when there was nothing to remove.
bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::remove(path, ec);
}

// Deletes the whole tree; a folder that is already missing counts as success.
bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

long FileUtils::getFileSize(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    if (full.empty()) return -1;
    std::error_code ec;
    auto size = fs::file_size(full, ec);
    return ec ? -1 : static_cast<long>(size);
}

// The iterator gives entries in no defined order, so sorting keeps the result repeatable. A folder
// that cannot be opened gives an empty list.
std::vector<std::string> FileUtils::listFiles(const std::string& path) const {
    std::vector<std::string> names;
    std::error_code ec;
    std::string dir = path[0] == '/' ? path : fullPathForFilename(path);
    if (dir.empty()) return names;
    for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileUtils::readRaw(const std::string& fullPath, std::vector<uint8_t>& out) const {
    // The size first, then the whole file in one read (more only if the system hands it over in parts).
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Opening a folder read-only succeeds, so the type is checked before its size is trusted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        // A signal that interrupts the read before any byte arrives is no failure; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(done);  // a file that shrank while it was read gives what it held
    return done == static_cast<size_t>(st.st_size);
}

// The key is chosen by the text after the last dot, case included. Without a hook or a matching
// key the bytes stay as read.
void FileUtils::decode(const std::string& path, std::vector<uint8_t>& data) const {
    if (!m_hook || m_keys.empty()) return;
    size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder: "/a.b/data" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return;
    auto it = m_keys.find(path.substr(dot + 1));
    if (it == m_keys.end()) return;
    uint32_t size = static_cast<uint32_t>(data.size());
    m_hook(path, data.data(), &size, it->second);
    // Only a smaller size is honoured; the hook has no way to grow the buffer.
    if (size < data.size()) data.resize(size);
}

// A missing file and an empty one both give an empty vector; only the failed read logs.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    std::string full = fullPathForFilename(filename);
    if (full.empty() || !readRaw(full, data)) {
        log("FileUtils: cannot read \"%s\"", filename.c_str());
        data.clear();
        return data;
    }
    decode(full, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<uint8_t> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

// The bytes are written as given, with no counterpart to the decode hook. The temporary file sits
// beside the target, so the rename stays within one filesystem and swaps the new file in whole.
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            log("FileUtils: cannot write \"%s\"", path.c_str());
            return false;
        }
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // A failed write leaves the stream in an error state, so this one test covers both the
        // write and the flush.
        if (!out.flush()) {
            removeFile(tmp);
            return false;
        }
    }
    if (!renameFile(tmp, path)) {
        removeFile(tmp);
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) const {
    return writeDataToFile(std::vector<uint8_t>(data.begin(), data.end()), path);
}

// Worked out once and kept, so later changes to the environment have no effect. A variable set to
// an empty string counts as unset. With XDG_DATA_HOME=/d the result is "/d/korvane/".
std::string FileUtils::getWritablePath() const {
    if (m_writablePath.empty()) {
        if (const char* env = std::getenv("KORVANE_DATA_DIR"); env && *env) {
            m_writablePath = withSlash(env);
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            m_writablePath = withSlash(xdg) + "korvane/";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            m_writablePath = withSlash(home) + ".local/share/korvane/";
        } else {
            m_writablePath = "./korvane-data/";
        }
        createDirectory(m_writablePath);
    }
    return m_writablePath;
}

// An empty path clears the choice, and the next getWritablePath works it out from the environment
// again.
void FileUtils::setWritablePath(const std::string& path) {
    m_writablePath = withSlash(path);
    createDirectory(m_writablePath);
}

// Give `ext` without its dot: the lookup uses the text after the last dot, so ".png" would never
// match.
void FileUtils::setDecodeKey(const std::string& ext, int key) {
    m_keys[ext] = key;
}

void FileUtils::clearDecodeKeys() {
    m_keys.clear();
}

// An empty hook turns decoding off, while the keys stay registered.
void FileUtils::setDecodeHook(DecodeHook hook) {
    m_hook = std::move(hook);
}

}  // namespace engine
