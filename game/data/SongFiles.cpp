/*
 * Builds audio paths by plain joining, without checking that a file exists; the folder strings end
 * in a slash so names append directly.
 */
#include "data/SongFiles.h"

#include "engine/services/FileUtils.h"

std::string SongFiles::fileName(int songId) {
    return std::to_string(songId) + ".mp3";
}

std::string SongFiles::builtInPath(int songId) {
    return "cv/" + fileName(songId);
}

std::string SongFiles::downloadFolder() {
    return engine::FileUtils::getInstance()->getWritablePath() + "mp3/";
}

std::string SongFiles::downloadedPath(const std::string& fileName) {
    return downloadFolder() + fileName;
}
