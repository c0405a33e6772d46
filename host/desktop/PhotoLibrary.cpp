/*
 * Copies a picture into a folder in steps, each reached only when the one before held: name check,
 * folder check, reading the source, creating the folder, writing. copyToPhoto only supplies the
 * folder; copyToFolder does the work and logs the reason whenever it returns false. Nothing is
 * kept between calls.
 */
#include "host/desktop/PhotoLibrary.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "host/desktop/HostFile.h"

namespace host {

std::string PhotoLibrary::picturesFolder() {
    // A variable that is set but empty counts as unset, so the search goes on to HOME.
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    return "";
}

bool PhotoLibrary::isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // A std::string can hold a zero byte, but whatever reads it through c_str() stops there and
    // would see a shorter name.
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool PhotoLibrary::copyToPhoto(const std::string& source, const std::string& fileName) {
    return copyToFolder(source, picturesFolder(), fileName);
}

bool PhotoLibrary::copyToFolder(const std::string& source, const std::string& folder, const std::string& fileName) {
    if (!isPlainFileName(fileName)) {
        engine::log("host: copyToPhoto: \"%s\" is not a plain file name; nothing copied", fileName.c_str());
        return false;
    }
    if (folder.empty()) {
        engine::log("host: copyToPhoto: no pictures folder (neither XDG_PICTURES_DIR nor HOME is set)");
        return false;
    }
    std::string contents, error;
    // The source is read before the folder is created, so an unreadable one leaves no new empty
    // folder behind.
    if (HostFile::read(source, contents, error, HostFile::kPictureCap) != HostFile::Result::Read) {
        engine::log("host: copyToPhoto: %s", error.c_str());
        return false;
    }
    std::vector<uint8_t> bytes(contents.begin(), contents.end());
    auto* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
        engine::log("host: copyToPhoto: cannot create \"%s\"", folder.c_str());
        return false;
    }
    std::string target = folder + (folder.back() == '/' ? "" : "/") + fileName;
    if (!files->writeDataToFile(bytes, target)) {
        engine::log("host: copyToPhoto: cannot write \"%s\"", target.c_str());
        return false;
    }
    return true;
}

}  // namespace host
