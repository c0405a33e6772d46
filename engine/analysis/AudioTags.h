#pragma once
// What a song file says about itself: its title and artist, and the picture embedded as its cover (ID3v2 APIC
// in MP3 and WAV, FLAC's picture blocks, Ogg Vorbis and Opus METADATA_BLOCK_PICTURE). Reads tags only, never
// the audio. Safe on a worker thread.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace analysis {

class AudioTags {
public:
    /// The tags of `path`; a file without tags, or one no tag reader knows, answers empty fields.
    static AudioTags read(const std::string& path);

    /// UTF-8, trimmed; empty when the file has none.
    std::string title;
    std::string artist;
    /// The embedded picture's bytes as stored (usually JPEG or PNG) and its MIME type; the front cover when
    /// the file has several.
    std::vector<uint8_t> picture;
    std::string pictureMime;
};

}  // namespace analysis
}  // namespace engine
