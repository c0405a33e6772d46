// Checks of a built asset tree against the manifest of what the game loads. Entries are loaded through
// the engine's own loaders, as the game loads them; each check answers the problems it found, one line
// each, so a test can show them all at once.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetcheck {

struct Entry {
    std::string kind;  ///< picture, sheet, particle, armature or font
    std::string path;  ///< relative to the tree
    std::map<std::string, std::string> attrs;
    int line = 0;
};

/// Parses the manifest text; malformed lines are reported in `problems`.
std::vector<Entry> parseManifest(const std::string& text, std::vector<std::string>& problems);

/// Loads the entry through the engine and answers its problems, every line the engine logged meanwhile
/// included. The file layer must already find the tree and decode its pictures. Main thread only.
std::vector<std::string> checkEntry(const Entry& e);

/// Every ".png" and ".jpg" under `root` ends with the protection marker exactly when `scrambled`.
std::vector<std::string> checkProtection(const std::string& root, bool scrambled);

}  // namespace assetcheck
