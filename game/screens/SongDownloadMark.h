// The small plate on the cover of a song row whose audio must still come from the CDN: a download arrow
// and the size ("3.0 MB", in the player's language), or, once this song's download has failed, an amber
// retry arrow instead. It hides itself for a song whose audio is on the device.
//
// Lifetime: an engine node (create() answers it autoreleased); the row adds it. Main thread only.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class SongDownloadMark : public engine::Node {
public:
    static SongDownloadMark* create();

    /// Shows what `songId` needs: hidden, the download mark, or the retry mark.
    void update(int songId);
    /// The mark of the row whose background is `bg` shows `songId`'s state, and the row's play button
    /// reads "Retry" while the song's download has failed ("play_Button" otherwise).
    static void showOn(engine::Node* bg, int songId);
    /// Whether the mark shows that the last download of its song failed.
    bool isRetry() const { return m_retry; }
    /// `bytes` as the rows write it: megabytes with one decimal, by the current language's "download_size".
    static std::string sizeText(long long bytes);

private:
    SongDownloadMark() = default;
    bool build();

    bool m_retry = false;
};
