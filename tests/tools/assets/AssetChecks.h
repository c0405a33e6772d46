// Checks of a built asset tree against the manifest of what the game loads. Entries are loaded through
// the engine's own loaders, as the game loads them; each check answers the problems it found, one line
// each, so a test can show them all at once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {
class Texture2D;
}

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

/// The straight (not premultiplied) colour of a loaded picture's pixel, y counted from the top.
engine::Color3B straightColourAt(const engine::Texture2D* t, int x, int y);
/// Relative luminance of an sRGB colour, and the contrast ratio of two luminances (1 to 21).
float relativeLuminance(const engine::Color3B& c);
float contrastOf(float luminanceA, float luminanceB);

}  // namespace assetcheck
