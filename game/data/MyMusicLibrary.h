// The player's imported songs: importing (on a worker thread, or blocking for the command line), the stored
// songs under the writable folder's "mymusic/", each song's chosen difficulty, and removing a song with all
// it left behind. Imported songs are SongModel records in GameData's table (SongType 5), so the run, the
// judgement, stars and results are the shipped songs' code. Main thread only, except the import's worker.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/MyMusicStore.h"

class GameData;

class MyMusicLibrary {
public:
    static MyMusicLibrary* getInstance();  // registered with engine::GlobalState like other game singletons
    /// The instance if it exists, without creating one.
    static MyMusicLibrary* peekInstance();
    /// Cancels running imports, waits for their workers and forgets the instance.
    static void destroyInstance();

    enum class Stage { Decode, Analyse, Chart };
    struct Result {
        bool ok = false;
        bool alreadyThere = false;  // same content hash: the existing song
        int songId = 0;             // from kFirstId (900001) on; never a catalogue id
        std::string title, artist;
        double bpm = 0, seconds = 0;
        int pillars = 0;       // blocks of the Normal chart
        std::string errorKey;  // string-table key of the localised message ("MyMusicErrNotAudio", ...)
        std::string error;     // English, for the command line ("not an audio file")
    };
    using ProgressFn = std::function<void(Stage, float share)>;  // main thread
    using DoneFn = std::function<void(const Result&)>;           // main thread
    static constexpr int kFirstId = 900001;
    /// The SongType of an imported song's record.
    static constexpr int kSongType = 5;
    static constexpr int kDifficulties = 3;
    static bool isMyMusicId(int songId);

    /// Starts importing `path` on a worker thread; answers a ticket. Progress and the result reach the
    /// caller on the main thread, through the director's task queue. A cancelled import calls `done` with
    /// an error ("MyMusicErrCancelled") and leaves nothing behind.
    int startImport(const std::string& path, ProgressFn progress, DoneFn done);
    void cancelImport(int ticket);
    /// True while some import runs.
    bool isImporting() const;
    Result importNow(const std::string& path);  // blocking, for `korvane --import`

    bool removeSong(int songId);                     // audio, charts, record, progress keys, replay: all go
    std::vector<int> songIds() const;                // in import order
    int getDifficulty(int songId) const;             // 0 Easy, 1 Normal, 2 Hard (stored per song)
    void setDifficulty(int songId, int difficulty);  // the next run plays that chart
    std::string coverPath(int songId) const;         // PNG in the data folder: the embedded picture or a generated one

    /// The playing audio's file of an imported song (under "mymusic/<id>/"), or "" for any other id.
    std::string audioPath(int songId) const;
    /// The Base64 beatmap text of the song's chart at its chosen difficulty, "" when there is none.
    std::string chartText(int songId) const;
    /// The music volume factor (0 to 1) that brings the song to the game's music level.
    float volumeFactor(int songId) const;

    /// The writable folder's "mymusic/".
    static std::string rootFolder();
    /// Reads the stored songs into `data`'s table (GameData's own, when null): removes left-over temporary
    /// folders, ignores (with a log line) a folder without a valid record. GameData calls it as it starts.
    void load(GameData* data = nullptr);
    /// The stored record of an imported song; null for any other id.
    const MyMusicStore::Record* record(int songId) const;
    /// Whether the content `hash` is an imported song's; its id, or 0.
    int songWithHash(const std::string& hash) const;

    ~MyMusicLibrary();
    MyMusicLibrary(const MyMusicLibrary&) = delete;
    MyMusicLibrary& operator=(const MyMusicLibrary&) = delete;

    struct Job;
    struct Built;

private:
    MyMusicLibrary();
    int reserveId();
    Result finish(Built& built, bool cancelled);
    void addRecord(const MyMusicStore::Record& record, GameData* data);

    std::vector<MyMusicStore::Record> m_songs;   // import order
    std::map<int, std::shared_ptr<Job>> m_jobs;  // by ticket
    std::vector<int> m_reserved;                 // ids of imports under way
};
