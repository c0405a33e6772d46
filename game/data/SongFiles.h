// Where a song's audio file is: "<id>.mp3" by its SongId, built into the assets under "cv/" or downloaded
// into the writable folder's "mp3/" (previews, "<id>r.mp3", beside them). The CDN serves these names and
// downloads already stored on players' devices rely on them, so they never change.
#pragma once

#include <string>

class SongFiles {
public:
    /// "<id>.mp3": the audio's file name, as the CDN serves it and a download stores it.
    static std::string fileName(int songId);
    /// "cv/<id>.mp3": a built-in song's audio among the assets.
    static std::string builtInPath(int songId);
    /// The writable folder's "mp3/", where downloads go.
    static std::string downloadFolder();
    /// The writable folder's "mp3/" + `fileName` (a song's or a preview's).
    static std::string downloadedPath(const std::string& fileName);
};
