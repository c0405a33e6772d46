// Reading, writing and scrambling of the pictures of the asset tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace assettool {

/// The trailing marker of a scrambled picture; the game's decode hook looks for it.
inline constexpr char kMarker[] = "dataencrypto";
inline constexpr size_t kMarkerSize = 12;

/// XORs every byte with the key's low byte and appends the marker (the decode hook's inverse).
void scramble(std::vector<uint8_t>& bytes, int key);
/// Undoes `scramble` when the marker is there; leaves other data untouched.
void unscramble(std::vector<uint8_t>& bytes, int key);

bool readFile(const std::string& path, std::vector<uint8_t>& out);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

/// Loads a PNG from disk as a 32-bit RGBA surface (caller frees); null with a message on failure.
SDL_Surface* loadRgba(const std::string& path);
/// Encodes the surface as PNG or JPEG (by the extension of `path`), scrambles it when asked, writes it.
bool savePicture(SDL_Surface* surface, const std::string& path, bool scrambled, int key);

}  // namespace assettool
