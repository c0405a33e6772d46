/*
 * Keeps rendered songs as files named by a SHA-1 digest of their inputs. A caller takes the name
 * from keyOf, tries fetch, and after a miss renders and hands the result to store under the same
 * key.
 */
#include "SongCache.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "data/SHA1.h"

namespace fs = std::filesystem;

namespace {

// Copies through a temporary name beside the target, so a reader never sees half a file.
bool copyInto(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    // The process id keeps two processes from writing the same partial file; staying in the
    // target's folder lets the rename replace the target in one step.
    const fs::path part = to.string() + ".part" + std::to_string(getpid());
    if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, error)) return false;
    fs::rename(part, to, error);
    if (error) fs::remove(part, error);
    return !error;
}

}  // namespace

SongCache::SongCache(std::string dir, std::string rendererKey)
    : m_dir(std::move(dir)), m_rendererKey(std::move(rendererKey)) {}

std::string SongCache::keyOf(const std::string& json, int bpm, int songType, const std::string& soundFont) const {
    std::error_code error;
    const auto fontSize = fs::file_size(soundFont, error);
    // The separators keep neighbouring numbers apart: tempo 12 with type 1 must not read like
    // tempo 1 with type 21. The font counts by path and size, 0 if its size cannot be read.
    const std::string head = m_rendererKey + "\n" + std::to_string(bpm) + " " + std::to_string(songType) + "\n" +
                             soundFont + " " + std::to_string(error ? 0 : fontSize) + "\n";
    SHA1 digest;
    digest.addBytes(head.data(), head.size());
    digest.addBytes(json.data(), json.size());
    return digest.getFingerprint();
}

bool SongCache::fetch(const std::string& key, const std::string& out) const {
    const fs::path cached = fs::path(m_dir) / (key + ".mp3");
    std::error_code error;
    return fs::exists(cached, error) && copyInto(cached, out);
}

void SongCache::store(const std::string& key, const std::string& file) const {
    copyInto(file, fs::path(m_dir) / (key + ".mp3"));
}
