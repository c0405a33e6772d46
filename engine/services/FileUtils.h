// The file layer: search paths, full paths, whole-file reads, existence tests, directories, the
// writable folder, and the data-decode hook applied to every read of a file whose extension has a key.
//
// Relative names are looked up in the search paths in order, then under the default resource root.
// Reads of missing files answer empty results and log one line. Reads are safe from worker threads;
// configuration (paths, keys, hook) is set on the main thread before use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    /// Decodes `data` in place; may lower `*size`, after which the buffer is shortened to it.
    using DecodeHook = std::function<void(const std::string& path, unsigned char* data, uint32_t* size, int key)>;

    static FileUtils* getInstance();
    /// Forgets every setting (tests start fresh).
    static void destroyInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return m_resourceRoot; }

    /// Path of `filename` found through the search paths; absolute names pass through; empty when not found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    /// Creates the folder and its missing parents.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    /// Size in bytes, or -1.
    long getFileSize(const std::string& filename) const;
    /// Names (not paths) of the entries of a folder, sorted.
    std::vector<std::string> listFiles(const std::string& path) const;

    /// Whole-file reads through the decode hook; empty when the file is missing.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    /// Writes through a temporary file and a rename, so a crash never leaves half a file.
    bool writeStringToFile(const std::string& data, const std::string& path) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;

    /// The writable folder, ending in '/', created on first use: the one set here (--data-dir),
    /// else $KORVANE_DATA_DIR, else $XDG_DATA_HOME/korvane/, else ~/.local/share/korvane/.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    /// Registers `key` for files whose text after the last '.' is `ext` (e.g. "png").
    void setDecodeKey(const std::string& ext, int key);
    void clearDecodeKeys();
    void setDecodeHook(DecodeHook hook);

private:
    FileUtils();
    void decode(const std::string& path, std::vector<uint8_t>& data) const;
    bool readRaw(const std::string& fullPath, std::vector<uint8_t>& out) const;

    std::vector<std::string> m_searchPaths;
    std::string m_resourceRoot;
    mutable std::string m_writablePath;
    std::map<std::string, int> m_keys;
    DecodeHook m_hook;
};

}  // namespace engine
