// Packs pictures into one sprite-sheet page and writes the frame property list of docs/formats.md.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assettool {

struct PackInput {
    std::string frameName;  ///< name the game looks the frame up by
    std::string file;       ///< rasterised PNG
};

/// Writes `plistPath` and the page picture `pagePath` (its name in the plist is the page's file name,
/// so both must sit in one folder). Returns false with a message on failure.
bool packSheet(const std::vector<PackInput>& inputs, const std::string& plistPath, const std::string& pagePath,
               bool scrambled, int key);

}  // namespace assettool
