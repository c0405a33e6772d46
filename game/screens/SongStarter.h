// The one way a song becomes the current song (GameData::setCurSong), the one the next run plays: at once
// when its audio is on the device, else once the download layer has fetched it, so a song whose file is
// missing is never current. The song list (and the result layer's next-song row), a new player's first run
// and the single-song play scene all start songs through here. Main thread only.
#pragma once

#include <functional>

namespace engine {
class Node;
}

class DownLoadLayer;

class SongStarter {
public:
    using Started = std::function<void()>;
    static constexpr int kDownloadZ = 10000;

    /// Makes `songId` current and runs `started` (if set), unless its audio must be downloaded first: then
    /// a download layer "mDownLoadLayer" is added to `parent` at kDownloadZ and does both once the file is
    /// in, and is answered. Null when nothing waits for a download (or there is no `parent` to show one in).
    static DownLoadLayer* start(int songId, engine::Node* parent, Started started);
};
