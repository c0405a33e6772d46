// The toolkit's free functions: the sprite and label factories every screen builds with, centring,
// the click sound, the dimming mask, saving a node as a picture, string splitting and texture removal.
// Main thread only; the factories answer autoreleased nodes for the caller to add to the scene graph.
#pragma once

#include <string>
#include <vector>

/// The pieces of `text` before each `delimiter`; what follows the last delimiter is not a piece
/// ("a,b," gives a and b, "a,b" only a). An empty delimiter gives no pieces.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);
