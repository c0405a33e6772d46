// Rendered songs kept by the digest of everything that shapes them (the beatmap source, tempo, type, the
// SoundFont, and the renderer's own sources), so that the build folders of one tree render each song
// once, and a relinked tool whose renderer did not change renders nothing again.
#pragma once

#include <string>

class SongCache {
public:
    /// `rendererKey` names the renderer's sources (the build writes their digest to a file).
    SongCache(std::string dir, std::string rendererKey);

    /// The cache's name for one song's audio.
    std::string keyOf(const std::string& json, int bpm, int songType, const std::string& soundFont) const;
    /// Copies the cached audio of `key` to `out` (atomically); false when there is none.
    bool fetch(const std::string& key, const std::string& out) const;
    /// Keeps a copy of `file` under `key`; a failure only costs a later render.
    void store(const std::string& key, const std::string& file) const;

private:
    std::string m_dir;
    std::string m_rendererKey;
};
