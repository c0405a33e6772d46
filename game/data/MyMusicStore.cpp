/*
 * Keeps each imported song in a folder named by its id and makes the folder appear and vanish in
 * one step. A new song is filled under a temporary name, each file synced to disk, and commit()
 * renames it to its id; remove() goes the other way, renaming first and deleting after. An
 * interruption therefore leaves a folder with the temporary prefix, which load() deletes. load()
 * takes in only folders whose record passes readRecord() and names the folder's own id. There is
 * no state besides the disk.
 */
#include "data/MyMusicStore.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/MyMusicLibrary.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// A song's folder name is all digits, so this prefix cannot collide with one. load() deletes
// whatever carries it.
constexpr const char* kTemporaryPrefix = ".tmp-";
// Indexed by difficulty, 0 to 2; load() expects these same names, so renaming one would leave out
// the songs already stored.
const char* const kChartNames[3] = {"chart-easy", "chart-normal", "chart-hard"};

// Syncing a file does not cover its name in the folder: after a new or renamed entry the folder
// itself has to be synced to survive a power loss.
bool syncPath(const std::string& path, bool directory) {
    const int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    ::close(fd);
    return ok;
}

bool isHash(const std::string& text) {
    // A SHA-1 is 20 bytes, so 40 hex digits. Capitals are refused, because hashes are compared as
    // plain text.
    return text.size() == 40 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A name the record gives for a file inside the song's folder: a plain name, never a way out of it.
bool isPlainName(const std::string& name) {
    // "audio.mp3" passes; "../x.mp3" fails for its slash, ".." for its leading dot, and a name of
    // 64 characters for its length.
    return !name.empty() && name.size() < 64 && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name[0] != '.';
}

}  // namespace

std::string MyMusicStore::root() {
    // Absolute: the writable folder may be given relative to the working folder, which the file layer's
    // look-up (the music player's included) would search among the asset folders instead.
    std::error_code ec;
    const fs::path writable = fs::absolute(engine::FileUtils::getInstance()->getWritablePath(), ec);
    // Joined as plain text, so the writable path has to end in a slash.
    return (ec ? engine::FileUtils::getInstance()->getWritablePath() : writable.string()) + "mymusic/";
}

std::string MyMusicStore::folderOf(int songId) {
    // Ends in a slash, as callers append file names directly.
    return root() + std::to_string(songId) + "/";
}

std::string MyMusicStore::chartName(int difficulty) {
    // A difficulty out of range takes the nearest chart: -1 gives easy, 7 gives hard.
    return kChartNames[std::clamp(difficulty, 0, 2)];
}

// Made inside root(), so that commit()'s rename stays within one file system, where it is a single
// step.
std::string MyMusicStore::makeTemporary() {
    std::error_code ec;
    fs::create_directories(root(), ec);
    std::random_device device;
    for (int attempt = 0; attempt < 8; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%08x%08x", kTemporaryPrefix, device(), device());
        const std::string folder = root() + name + "/";
        // False without an error means the name is taken, and the next attempt draws a new one.
        // The folder is thus always newly made, never shared with another import.
        if (fs::create_directory(folder, ec)) return folder;
    }
    engine::log("data/MyMusicStore: cannot make a temporary folder in %s: %s", root().c_str(), ec.message().c_str());
    return {};
}

// True only once the content has reached the disk. A failure can leave a partial file behind,
// which the caller removes with its folder. Size 0 makes an empty file.
bool MyMusicStore::writeSynced(const std::string& path, const void* bytes, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        engine::log("data/MyMusicStore: cannot create %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const auto* p = static_cast<const char*>(bytes);
    size_t left = size;
    // write() may take only part: of 10 bytes it may accept 4, and the loop goes on with the other
    // 6. An interrupted call is repeated.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could go on for ever.
        if (n <= 0) {
            engine::log("data/MyMusicStore: cannot write %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // Closed even when the sync failed, so the descriptor is not leaked. An error reported only at
    // closing fails the write as well.
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) engine::log("data/MyMusicStore: cannot sync %s: %s", path.c_str(), std::strerror(errno));
    return synced && closed;
}

// The keys and types have to match those readRecord() asks for; a field missing there leaves the
// song out.
std::string MyMusicStore::recordJson(const Record& r) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("id");
    w.Int(r.id);
    w.Key("hash");
    w.String(r.hash);
    w.Key("title");
    w.String(r.title);
    w.Key("artist");
    w.String(r.artist);
    w.Key("bpm");
    w.Double(r.bpm);
    w.Key("songBpm");
    w.Int(r.songBpm);
    w.Key("seconds");
    w.Double(r.seconds);
    w.Key("gainDb");
    w.Double(r.gainDb);
    w.Key("file");
    w.String(r.fileName);
    w.Key("format");
    w.String(r.format);
    w.Key("pillars");
    w.StartArray();
    for (int n : r.pillars) w.Int(n);
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool MyMusicStore::writeRecord(const std::string& folder, const Record& record) {
    return writeSynced(folder + kRecordName, recordJson(record));
}

// Fills `r` as it goes, so after false it is partly set and must not be used. `why` may be null.
bool MyMusicStore::readRecord(const std::string& folder, Record& r, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    std::string text;
    {
        std::error_code ec;
        const std::string path = folder + kRecordName;
        if (!fs::is_regular_file(path, ec)) return fail("no record");
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return fail("the record is not JSON");
    auto str = [&doc](const char* key, std::string& out) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsString()) return false;
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    };
    // Reads whole and fractional numbers alike, so 128 and 128.0 both serve as a tempo.
    auto num = [&doc](const char* key, double& out) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsNumber()) return false;
        out = it->value.GetDouble();
        return std::isfinite(out);
    };
    double id = 0, songBpm = 0;
    if (!num("id", id) || !num("songBpm", songBpm) || !num("bpm", r.bpm) || !num("seconds", r.seconds) ||
        !num("gainDb", r.gainDb) || !str("hash", r.hash) || !str("title", r.title) || !str("artist", r.artist) ||
        !str("file", r.fileName) || !str("format", r.format))
        return fail("the record lacks a field");
    r.id = static_cast<int>(id);
    r.songBpm = static_cast<int>(songBpm);
    // The comparison refuses a fraction: 900001.5 is cut to 900001, which no longer equals it.
    if (r.id != id || !MyMusicLibrary::isMyMusicId(r.id)) return fail("the record's id is out of range");
    if (r.songBpm < 20 || r.songBpm > 400 || !(r.seconds > 0)) return fail("the record's tempo or length is wrong");
    if (!isHash(r.hash)) return fail("the record's hash is wrong");
    // audioPath() appends this name to the song's folder, so a separator in it could lead
    // elsewhere.
    if (!isPlainName(r.fileName)) return fail("the record's file name leaves the folder");
    auto pillars = doc.FindMember("pillars");
    // The count is checked before the elements are read, since the loop below indexes exactly
    // three.
    if (pillars == doc.MemberEnd() || !pillars->value.IsArray() || pillars->value.Size() != 3)
        return fail("the record lacks its pillar counts");
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        if (!pillars->value[i].IsInt()) return fail("the record lacks its pillar counts");
        r.pillars[i] = pillars->value[i].GetInt();
    }
    std::error_code ec;
    if (!fs::is_regular_file(folder + r.fileName, ec)) return fail("the audio is missing");
    // All three are needed, because the player can change the difficulty at any time.
    for (const char* chart : kChartNames)
        if (!fs::is_regular_file(folder + chart, ec)) return fail("a chart is missing");
    return true;
}

bool MyMusicStore::commit(const std::string& temporary, int songId) {
    const std::string target = root() + std::to_string(songId);
    std::error_code ec;
    // A rename may silently replace an empty folder, so the name is checked first.
    if (fs::exists(target, ec)) {
        engine::log("data/MyMusicStore: %s exists already; the song is not stored", target.c_str());
        return false;
    }
    std::string from = temporary;
    if (!from.empty() && from.back() == '/') from.pop_back();
    // Puts the folder's entries on disk before it gets its final name. A failure is only logged,
    // as the files themselves are synced already.
    if (!syncPath(from, true)) engine::log("data/MyMusicStore: cannot sync %s", from.c_str());
    fs::rename(from, target, ec);
    if (ec) {
        engine::log("data/MyMusicStore: cannot rename %s to %s: %s", from.c_str(), target.c_str(),
                    ec.message().c_str());
        return false;
    }
    // Makes the new name last. The song is in place by now, so the answer does not change the
    // result.
    syncPath(root(), true);
    return true;
}

void MyMusicStore::removeTree(const std::string& folder) {
    // A folder that is not there is no error, so the call can be repeated.
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) engine::log("data/MyMusicStore: cannot remove %s: %s", folder.c_str(), ec.message().c_str());
}

bool MyMusicStore::remove(int songId) {
    const std::string folder = root() + std::to_string(songId);
    std::error_code ec;
    // Already gone counts as removed, so the library can still drop its entry.
    if (!fs::exists(folder, ec)) return true;
    // Out of the store's names first: a removal cut short leaves a temporary folder, never half a song.
    const std::string doomed = root() + kTemporaryPrefix + "removed-" + std::to_string(songId);
    // What an earlier removal of the same id left would block the rename, as a folder that is not
    // empty cannot be replaced.
    fs::remove_all(doomed, ec);
    fs::rename(folder, doomed, ec);
    if (ec) {
        engine::log("data/MyMusicStore: cannot remove %s: %s", folder.c_str(), ec.message().c_str());
        return false;
    }
    syncPath(root(), true);
    // The song is already out of the store, so a failure here is only logged; the next load()
    // deletes the rest.
    removeTree(doomed);
    return true;
}

std::vector<MyMusicStore::Record> MyMusicStore::load() {
    std::vector<Record> records;
    std::error_code ec;
    if (!fs::is_directory(root(), ec)) return records;
    for (const auto& entry : fs::directory_iterator(root(), ec)) {
        const std::string name = entry.path().filename().string();
        // True only when the name begins with the prefix. This takes in the folder of an import
        // still being written, so loading has to come before imports start.
        if (name.rfind(kTemporaryPrefix, 0) == 0) {
            engine::log("data/MyMusicStore: removing %s, left by an import or removal that did not finish",
                        name.c_str());
            removeTree(entry.path().string());
            continue;
        }
        std::error_code typeError;
        if (!entry.is_directory(typeError)) continue;
        Record record;
        std::string why;
        if (!readRecord(entry.path().string() + "/", record, &why)) {
            engine::log("data/MyMusicStore: mymusic/%s is left out: %s", name.c_str(), why.c_str());
            continue;
        }
        // Paths are built from the id, so a record in a folder of another name would point to the
        // wrong files; a copied folder would also bring the same id twice.
        if (std::to_string(record.id) != name) {
            engine::log("data/MyMusicStore: mymusic/%s is left out: its record names song %d", name.c_str(), record.id);
            continue;
        }
        records.push_back(record);
    }
    // The folder is listed in no fixed order. New ids lie above those in use, so sorting by id
    // gives the order in which they were reserved.
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    return records;
}
