// The imported songs on disk: one folder a song, "mymusic/<id>/" under the writable folder, holding the
// audio's original bytes, the three charts, the cover and a record (JSON). A song is built whole in a
// temporary folder "mymusic/.tmp-<random>/", every file synced, and committed by renaming that folder to its
// id: an import killed at any moment leaves either the whole song or a temporary folder, which the next start
// removes. Removal renames the folder to a temporary name first, so it too is all or nothing.
// Safe on any thread for distinct folders; the caller keeps one writer per song.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MyMusicStore {
public:
    struct Record {
        int id = 0;
        std::string hash;  // SHA-1 of the audio's bytes, 40 lower-case hex digits
        std::string title, artist;
        double bpm = 0;   // the analysed tempo
        int songBpm = 0;  // the charts' grid
        double seconds = 0;
        double gainDb = 0;
        std::string fileName;          // the audio's name inside the folder
        std::string format;            // "mp3", "ogg", "opus", "flac" or "wav"
        std::array<int, 3> pillars{};  // of the Easy, Normal and Hard charts
    };

    /// The writable folder's "mymusic/" (ending in '/').
    static std::string root();
    static std::string folderOf(int songId);
    static std::string chartName(int difficulty);
    static constexpr const char* kRecordName = "record.json";
    static constexpr const char* kCoverName = "cover.png";

    /// Makes a fresh temporary folder; "" (and a log line) when it cannot.
    static std::string makeTemporary();
    /// Writes `bytes` to `path` and syncs it to disk. False (and a log line) on any failure.
    static bool writeSynced(const std::string& path, const void* bytes, size_t size);
    static bool writeSynced(const std::string& path, const std::string& text) {
        return writeSynced(path, text.data(), text.size());
    }
    /// Writes the record into `folder` (synced).
    static bool writeRecord(const std::string& folder, const Record& record);
    /// Syncs `folder` and renames it to the song's folder: the one commit. False when the id's folder
    /// exists already or the rename fails (the temporary folder is then left for the caller to remove).
    static bool commit(const std::string& temporary, int songId);
    /// Removes a song's folder, all of it; true when nothing is left.
    static bool remove(int songId);
    /// Removes a folder and everything in it.
    static void removeTree(const std::string& folder);

    /// The songs on disk, by id: removes left-over temporary folders first, and leaves out (with a log line)
    /// every folder whose record is missing or invalid or whose files are not all there.
    static std::vector<Record> load();
    /// The record in `folder`; false when it is missing or invalid (`why` says what is wrong).
    static bool readRecord(const std::string& folder, Record& record, std::string* why);
    static std::string recordJson(const Record& record);
};
