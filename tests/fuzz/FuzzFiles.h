// For targets whose parser reads a file through the file layer: one scratch folder per process (in the
// temporary folder, removed at exit) holds the input under the name the parser asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"

namespace fuzz {

inline const std::string& scratch() {
    static const TempDir folder("korvane-fuzz");
    static const std::string dir = [] {
        std::string made = folder.path() + "/";
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(made);
        files->setWritablePath(made + "data/");
        return made;
    }();
    return dir;
}

/// Writes the input as `name` under the scratch folder and answers the name to hand the parser.
inline std::string place(const std::string& name, const uint8_t* data, size_t size) {
    std::string full = scratch() + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return name;
}

}  // namespace fuzz
