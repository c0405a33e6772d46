// Where the inputs of a player's best run of each song are kept: one file a song in the writable folder,
// "replays/<song id>.krun", holding RunRecord's bytes. Written through a temporary file and a rename, so a
// crash keeps the old file or the new one, never half of either. Main thread only.
#pragma once

#include <memory>
#include <string>

class RunRecord;

class ReplayStore {
public:
    /// The file of `songId`'s best run, under the writable folder.
    static std::string pathFor(int songId);
    /// The stored best run of `songId`, or null when there is none. A file that does not decode, or that
    /// belongs to another song, is refused with a log line and left where it is.
    static std::shared_ptr<const RunRecord> load(int songId);
    /// Stores `record` as its song's best run; false (with a log line) when it cannot be written.
    static bool save(const RunRecord& record);
};
