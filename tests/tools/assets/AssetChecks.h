// Checks of a built asset tree against the manifest of what the game loads. Each check answers the
// problems it found, one line each, so a test can show them all at once.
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

/// Runs the check of the entry's kind on the tree at `root`; `scrambled` says whether pictures must
/// carry the protection marker; `key` is the data-crypto key.
std::vector<std::string> checkEntry(const std::string& root, const Entry& e, bool scrambled, int key);

}  // namespace assetcheck
