/*
 * Maps a song id to one file and moves run records between that file and memory. RunRecord does
 * the coding and checking of the bytes; this code adds the path, the match of song ids and the log
 * lines.
 */
#include "data/ReplayStore.h"

#include <fstream>
#include <iterator>

#include "data/RunRecord.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

std::string ReplayStore::pathFor(int songId) {
    return engine::FileUtils::getInstance()->getWritablePath() + "replays/" + std::to_string(songId) + ".krun";
}

std::shared_ptr<const RunRecord> ReplayStore::load(int songId) {
    // Read as it is, not through the search paths: the writable folder may be given relative to the
    // working folder (--data-dir data).
    const std::string path = pathFor(songId);
    std::ifstream in(path, std::ios::binary);
    // A song without a stored run is a normal case, so this gives null without a log line.
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto record = std::make_shared<RunRecord>();
    std::string error;
    if (!RunRecord::decode(bytes, *record, error)) {
        engine::log("data/ReplayStore: the best run of song %d is refused (%s): %s", songId, error.c_str(),
                    path.c_str());
        return nullptr;
    }
    // The id inside the file decides, not the file's name: a run of song 7 found in 12.krun is
    // refused for song 12.
    if (record->getSongId() != songId) {
        engine::log("data/ReplayStore: %s holds a run of song %d, not %d; refused", path.c_str(), record->getSongId(),
                    songId);
        return nullptr;
    }
    return record;
}

bool ReplayStore::save(const RunRecord& record) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = pathFor(record.getSongId());
    const std::string folder = path.substr(0, path.rfind('/'));
    // The folder has to exist before the write, and a failure there skips the write.
    if (!files->createDirectory(folder) || !files->writeStringToFile(record.encode(), path)) {
        engine::log("data/ReplayStore: the best run of song %d cannot be written to %s", record.getSongId(),
                    path.c_str());
        return false;
    }
    return true;
}
