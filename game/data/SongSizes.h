// How large each downloadable song's audio is on the CDN ("data/song_sizes.csv": SongId,Bytes, made by
// the asset build from the files the CDN serves), so a song row can tell the player what a download
// costs before it starts. A plain object, read on first use; GameData holds the one the screens ask.
#pragma once

#include <map>

class SongSizes {
public:
    /// The song's audio in bytes, or 0 when the table does not know it (or cannot be read: logged once).
    long long bytesOf(int songId);

private:
    void load();

    bool m_loaded = false;
    std::map<int, long long> m_bytes;
};
