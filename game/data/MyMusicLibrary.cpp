/*
 * Imports a sound file as a playable song and keeps the list of stored ones. build() does the slow
 * work and touches no library state, so it can run on a worker; its Built goes back to the main
 * thread, where finish() checks cancellation and duplicates, has the temporary folder renamed into
 * place and adds the song to m_songs and to GameData's table. importNow() runs the two in a row,
 * while startImport() puts the task queue between them and tracks the job by ticket. Ids are
 * reserved before build() and released in finish(). The later queries read m_songs and build paths
 * from the song's id.
 */
#include "data/MyMusicLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/GameData.h"
#include "data/MyMusicCharter.h"
#include "data/MyMusicCover.h"
#include "data/ReplayStore.h"
#include "data/SHA1.h"
#include "data/SongModel.h"
#include "engine/analysis/AudioAnalyzer.h"
#include "engine/analysis/AudioDecoder.h"
#include "engine/analysis/AudioTags.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/services/Scheduler.h"
#include "engine/services/UserDefault.h"
#include "i18n/GameGlobals.h"

namespace fs = std::filesystem;
using engine::analysis::DecodeStatus;

// One running import, shared by m_jobs, the worker's function and the queued completion, so it
// outlives whichever lets go first. The thread has to be joined before the last owner drops the
// job, since destroying a joinable std::thread ends the program.
struct MyMusicLibrary::Job {
    // Set on the main thread and polled by the worker; the completion reads it once more, so a
    // cancel that comes after the last poll still counts.
    std::atomic<bool> cancel{false};
    std::thread worker;
    // The reserved id, written before the worker starts and only read after that.
    int songId = 0;
};

// What a worker made: the answer so far and, when it got that far, the song's temporary folder.
struct MyMusicLibrary::Built {
    // For content already in the library, build() sets ok and alreadyThere but no song id;
    // finish() looks that up.
    Result result;
    MyMusicStore::Record record;
    // Empty until the folder is made. From then on whoever receives the Built must commit the
    // folder or remove it, also after a refusal.
    std::string temporary;
};

namespace {

MyMusicLibrary* g_instance = nullptr;
int g_nextTicket = 1;  // across instances, so a late completion never meets another instance's job

// The game's music level: the loudness the shipped songs are mastered to.
constexpr double kReferenceLufs = -16.0;

// The share of the progress bar each stage fills.
constexpr float kDecodeShare = 0.45f, kAnalyseShare = 0.45f;

// The prefix has to stay the same as the one in removeSong()'s list, or a removed song's choice
// would remain and pass to a later song with the same id.
std::string difficultyKey(int songId) {
    return "MyMusicDifficulty" + std::to_string(songId);
}

std::string keyFor(const char* prefix, int songId) {
    return prefix + std::to_string(songId);
}

// Why an import fails, as a string-table key and an English text. Both point to literals, so
// copies stay valid for the whole run.
struct Refusal {
    const char* key;
    const char* english;
};

// Unreadable and Corrupt share one localised message and differ only in the English text. The
// limits named in the texts are fixed words: they do not follow a change of DecodeLimits.
Refusal refusalOf(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::NotAudio:
            return {"MyMusicErrNotAudio", "not an audio file"};
        case DecodeStatus::Unreadable:
            return {"MyMusicErrBroken", "the file cannot be read"};
        case DecodeStatus::Corrupt:
            return {"MyMusicErrBroken", "the file is damaged"};
        case DecodeStatus::TooBig:
            return {"MyMusicErrTooBig", "the file is over 60 MB"};
        case DecodeStatus::TooLong:
            return {"MyMusicErrTooLong", "the song is longer than 20 minutes"};
        case DecodeStatus::TooShort:
            return {"MyMusicErrTooShort", "the song is shorter than 20 seconds"};
        case DecodeStatus::Silent:
            return {"MyMusicErrSilent", "the song is silent"};
        case DecodeStatus::Cancelled:
            return {"MyMusicErrCancelled", "cancelled"};
        // Not a refusal; it leaves the switch for the general answer below. With no default case,
        // a compiler that checks switches can point out a newly added status.
        case DecodeStatus::Ok:
            break;
    }
    return {"MyMusicErrBroken", "the file is damaged"};
}

// ok stays false and songId 0, as Result starts out.
MyMusicLibrary::Result refused(const Refusal& refusal) {
    MyMusicLibrary::Result result;
    result.errorKey = refusal.key;
    result.error = refusal.english;
    return result;
}

const Refusal kNoBeat{"MyMusicErrNoBeat", "no beat was found in the song"};
const Refusal kCannotStore{"MyMusicErrStorage", "the song cannot be stored"};
const Refusal kCancelled{"MyMusicErrCancelled", "cancelled"};

bool readAll(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // An empty file succeeds with no bytes; what counts as a song is left to the decoder.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A title or artist as the rows show it: valid UTF-8 (a file name may be any bytes), no control characters,
// at most 200 characters.
std::string shown(const std::string& text) {
    std::string out;
    size_t count = 0;
    for (char32_t c : engine::utf8ToUtf32(text)) {
        if (c < 0x20 || c == 0x7F) c = ' ';
        // Counts characters, not bytes: a title of 250 characters keeps its first 200, which may
        // take up to 800 bytes.
        if (++count > 200) break;
        engine::appendUtf8(out, c);
    }
    return out;
}

// The file's name without its folder and extension: the title of a song whose file has none.
std::string titleFromName(const std::string& path) {
    // Only the last extension goes: "live.take2.mp3" becomes "live.take2".
    std::string stem = fs::path(path).stem().string();
    return stem.empty() ? fs::path(path).filename().string() : stem;
}

using StageFn = std::function<void(MyMusicLibrary::Stage, float)>;

// Everything up to the commit, on whatever thread the caller runs it: checks, decoding, analysis, charting,
// tags and cover, the temporary folder. Nothing outside that folder is written.
MyMusicLibrary::Built build(const std::string& path, int songId, const std::vector<std::string>& knownHashes,
                            const StageFn& stage, const std::atomic<bool>* cancel) {
    MyMusicLibrary::Built built;
    built.record.id = songId;
    // importNow() passes no flag, which counts as never cancelled.
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    stage(MyMusicLibrary::Stage::Decode, 0.0f);

    const engine::analysis::DecodeLimits limits;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        built.result = refused(refusalOf(DecodeStatus::Unreadable));
        return built;
    }
    // The size is checked before the whole file is read into memory. When it cannot be told, the
    // import goes on and the read decides.
    const auto size = fs::file_size(path, ec);
    if (!ec && size > limits.maxBytes) {
        built.result = refused(refusalOf(DecodeStatus::TooBig));
        return built;
    }
    std::vector<char> bytes;
    if (!readAll(path, bytes)) {
        built.result = refused(refusalOf(DecodeStatus::Unreadable));
        return built;
    }
    // The bytes hashed here are the very ones written as the stored audio further down, so the
    // record's hash describes the stored file.
    SHA1 sha;
    sha.addBytes(bytes.data(), bytes.size());
    built.record.hash = sha.getFingerprint();
    // Looked up before decoding, so a file imported a second time is answered without the slow
    // stages and without a folder.
    if (std::find(knownHashes.begin(), knownHashes.end(), built.record.hash) != knownHashes.end()) {
        built.result.ok = true;
        built.result.alreadyThere = true;
        return built;
    }

    engine::analysis::DecodedAudio audio;
    // The decoder's own 0 to 1 is scaled to the first 0.45 of the bar; the analysis below
    // continues from there, so half-way through it the bar is at 0.45 + 0.5 * 0.45 = 0.675.
    const DecodeStatus status = engine::analysis::AudioDecoder::decodeFile(
        path, audio, limits, [&stage](float share) { stage(MyMusicLibrary::Stage::Decode, share * kDecodeShare); },
        cancel);
    if (status != DecodeStatus::Ok) {
        built.result = refused(refusalOf(status));
        return built;
    }
    stage(MyMusicLibrary::Stage::Analyse, kDecodeShare);
    engine::analysis::AudioAnalysis analysis;
    engine::analysis::AnalysisOptions options;
    options.referenceLufs = kReferenceLufs;
    const bool analysed = engine::analysis::AudioAnalyzer::analyze(
        audio, analysis, options,
        [&stage](float share) { stage(MyMusicLibrary::Stage::Analyse, kDecodeShare + share * kAnalyseShare); }, cancel);
    // The second test catches a cancel that came as the analysis was finishing. An analysis that
    // returns false is answered as cancelled too.
    if (!analysed || cancelled()) {
        built.result = refused(kCancelled);
        return built;
    }
    // The samples are not needed after the analysis, and clear() alone would keep their memory
    // through charting and storing. audio.seconds and audio.format are still read below.
    audio.mono.clear();
    audio.mono.shrink_to_fit();

    stage(MyMusicLibrary::Stage::Chart, kDecodeShare + kAnalyseShare);
    MyMusicStore::Record& record = built.record;
    record.songBpm = MyMusicCharter::songBpm(analysis);
    std::string charts[MyMusicLibrary::kDifficulties];
    // One chart per difficulty, in the order of MyMusicCharter::Difficulty, which is also the
    // order of record.pillars and of the chart file names. Without a tempo nothing is charted and
    // the test below refuses the song.
    for (int d = 0; d < MyMusicLibrary::kDifficulties && record.songBpm > 0; ++d) {
        MyMusicCharter::Chart chart =
            MyMusicCharter::chart(analysis, record.songBpm, static_cast<MyMusicCharter::Difficulty>(d));
        record.pillars[static_cast<size_t>(d)] = static_cast<int>(chart.pillars.size());
        charts[d] = std::move(chart.beatmap);
    }
    // A song needs pillars to be played: one with too few beats found is not charted.
    constexpr int kFewestPillars = 8;
    // Easy needs 4 pillars and Normal 8; Hard is not tested. Counts of 4 and 8 pass, 3 and 20 do
    // not. The tempo comes first, since without one the counts were never filled in.
    if (record.songBpm <= 0 || record.pillars[0] < kFewestPillars / 2 || record.pillars[1] < kFewestPillars) {
        built.result = refused(kNoBeat);
        return built;
    }
    record.bpm = analysis.bpm > 0 ? analysis.bpm : record.songBpm;
    record.seconds = analysis.seconds > 0 ? analysis.seconds : audio.seconds;
    // The gain has to be finite: JSON has no form for NaN or infinity, and readRecord() turns such
    // a record away. 0 dB leaves the volume as it is.
    record.gainDb = std::isfinite(analysis.gainDb) ? analysis.gainDb : 0.0;
    record.format = audio.format.empty() ? "mp3" : audio.format;
    // Built from the format and not from the source's name, so nothing of the user's file name
    // ends up in a path.
    record.fileName = "audio." + record.format;

    const engine::analysis::AudioTags tags = engine::analysis::AudioTags::read(path);
    record.title = shown(tags.title.empty() ? titleFromName(path) : tags.title);
    record.artist = shown(tags.artist);
    // The last look at the flag in here. A cancel during the writes below is seen by finish(),
    // which then removes the folder.
    if (cancelled()) {
        built.result = refused(kCancelled);
        return built;
    }

    built.temporary = MyMusicStore::makeTemporary();
    const std::string& folder = built.temporary;
    // The first failed write makes `stored` false and skips the rest.
    bool stored = !folder.empty() && MyMusicStore::writeSynced(folder + record.fileName, bytes.data(), bytes.size());
    for (int d = 0; d < MyMusicLibrary::kDifficulties && stored; ++d)
        stored = MyMusicStore::writeSynced(folder + MyMusicStore::chartName(d), charts[d]);
    stored = stored && MyMusicCover::write(tags.picture, record.title, folder + MyMusicStore::kCoverName);
    stored = stored && MyMusicStore::writeRecord(folder, record);
    // The folder may be half filled now. It stays named in built.temporary so that finish()
    // removes it.
    if (!stored) {
        built.result = refused(kCannotStore);
        return built;
    }
    stage(MyMusicLibrary::Stage::Chart, 1.0f);
    built.result.ok = true;
    return built;
}

}  // namespace

// -- [singleton] ------------------------------------------------------------------------------------------

MyMusicLibrary* MyMusicLibrary::getInstance() {
    if (!g_instance) {
        // The instance is set before GameData is touched: GameData calls load() on this library as
        // it starts, and has to find this one.
        g_instance = new MyMusicLibrary();
        engine::GlobalState::add(GameGlobals::MY_MUSIC, "MyMusicLibrary", &MyMusicLibrary::destroyInstance);
        // The songs are read into the table: now, or as the game data starts (it calls load()).
        if (GameData* data = GameData::peekInstance()) {
            g_instance->load(data);
        } else {
            GameData::getInstance();
        }
    }
    return g_instance;
}

MyMusicLibrary* MyMusicLibrary::peekInstance() {
    return g_instance;
}

void MyMusicLibrary::destroyInstance() {
    // The destructor waits for the workers, so this can block until each notices its flag.
    delete g_instance;
    g_instance = nullptr;
}

MyMusicLibrary::MyMusicLibrary() = default;

MyMusicLibrary::~MyMusicLibrary() {
    // A worker stopped here still queues its completion; with no instance to take it, the completion
    // removes the temporary folder.
    for (auto& entry : m_jobs) entry.second->cancel = true;
    for (auto& entry : m_jobs)
        if (entry.second->worker.joinable()) entry.second->worker.join();
}

bool MyMusicLibrary::isMyMusicId(int songId) {
    // The range is 900001 to 1000000. readRecord() uses the same test, so a record with an id
    // outside it is not loaded.
    return songId >= kFirstId && songId < kFirstId + 100000;
}

std::string MyMusicLibrary::rootFolder() {
    return MyMusicStore::root();
}

// -- [the stored songs] -----------------------------------------------------------------------------------

void MyMusicLibrary::load(GameData* data) {
    if (!data) data = GameData::getInstance();
    // The songs of an earlier load leave the table first, so that a second call does not enter
    // them twice. The ids come from m_songs, which is why it is cleared only afterwards.
    for (const MyMusicStore::Record& record : m_songs) data->removeSong(record.id);
    m_songs.clear();
    for (const MyMusicStore::Record& record : MyMusicStore::load()) addRecord(record, data);
}

void MyMusicLibrary::addRecord(const MyMusicStore::Record& record, GameData* data) {
    // The record goes in first, so the number set below starts at 1.
    m_songs.push_back(record);
    SongModel* song = SongModel::create();
    song->setSongNum(static_cast<int>(m_songs.size()));
    song->setSongId(record.id);
    song->setSongName(record.title);
    song->setSongAuthor(record.artist);
    song->setSongBpm(record.songBpm);
    // The tile count is that of the chosen difficulty's chart; setDifficulty() keeps it in step
    // later.
    song->setSongTiles(record.pillars[static_cast<size_t>(getDifficulty(record.id))]);
    song->setSongType(kSongType);
    song->setSongIsDownload(0);
    song->setSongIsGet(0);
    song->setSongVal(0);
    data->addSong(song);
}

// The pointer goes into m_songs and is good only until a song is added or removed or the list is
// loaded again.
const MyMusicStore::Record* MyMusicLibrary::record(int songId) const {
    for (const auto& record : m_songs)
        if (record.id == songId) return &record;
    return nullptr;
}

int MyMusicLibrary::songWithHash(const std::string& hash) const {
    for (const auto& record : m_songs)
        if (record.hash == hash) return record.id;
    // No imported song has the id 0, so finish() can use the answer as a yes or no.
    return 0;
}

std::vector<int> MyMusicLibrary::songIds() const {
    std::vector<int> ids;
    for (const auto& record : m_songs) ids.push_back(record.id);
    return ids;
}

int MyMusicLibrary::getDifficulty(int songId) const {
    const int stored = engine::UserDefault::getInstance()->getIntegerForKey(difficultyKey(songId), 1);
    // A stored value outside 0 to 2 counts as Normal, so the result can index pillars without a
    // check.
    return stored < 0 || stored >= kDifficulties ? 1 : stored;
}

void MyMusicLibrary::setDifficulty(int songId, int difficulty) {
    const MyMusicStore::Record* song = record(songId);
    // An unknown song or difficulty changes nothing, neither the stored choice nor the table.
    if (!song || difficulty < 0 || difficulty >= kDifficulties) return;
    engine::UserDefault::getInstance()->setIntegerForKey(difficultyKey(songId), difficulty);
    if (GameData* data = GameData::peekInstance()) {
        // A beatmap GameData holds for this song belongs to the former difficulty; it has to go
        // for the next run to take the new chart.
        data->forgetBeatmap(std::to_string(songId));
        if (SongModel* model = data->getSongByID(songId))
            model->setSongTiles(song->pillars[static_cast<size_t>(difficulty)]);
    }
}

std::string MyMusicLibrary::coverPath(int songId) const {
    return record(songId) ? MyMusicStore::folderOf(songId) + MyMusicStore::kCoverName : std::string();
}

std::string MyMusicLibrary::audioPath(int songId) const {
    const MyMusicStore::Record* song = record(songId);
    return song ? MyMusicStore::folderOf(songId) + song->fileName : std::string();
}

std::string MyMusicLibrary::chartText(int songId) const {
    if (!record(songId)) return {};
    std::ifstream in(MyMusicStore::folderOf(songId) + MyMusicStore::chartName(getDifficulty(songId)));
    // A file that does not open yields no characters, hence the empty text.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

float MyMusicLibrary::volumeFactor(int songId) const {
    const MyMusicStore::Record* song = record(songId);
    if (!song) return 1.0f;
    // A quiet song cannot be raised past full scale: it plays at full volume, never clipped.
    return static_cast<float>(std::pow(10.0, std::min(0.0, song->gainDb) / 20.0));
}

// -- [importing] ------------------------------------------------------------------------------------------

int MyMusicLibrary::reserveId() {
    // One above the highest id in use, stored or reserved: with songs 900001 and 900003 and an
    // import holding 900004, the answer is 900005. Gaps are not filled, but the id of a removed
    // last song can come back.
    int id = kFirstId;
    for (const auto& record : m_songs) id = std::max(id, record.id + 1);
    for (int reserved : m_reserved) id = std::max(id, reserved + 1);
    // A folder left out at start (its record broken) keeps its name: the new song takes another.
    std::error_code ec;
    while (fs::exists(MyMusicStore::root() + std::to_string(id), ec)) ++id;
    // Kept until finish(), so that imports running side by side do not get the same id.
    m_reserved.push_back(id);
    return id;
}

MyMusicLibrary::Result MyMusicLibrary::finish(Built& built, bool cancelled) {
    // The id is released on each way out; after a successful commit the song's record holds it
    // instead.
    m_reserved.erase(std::remove(m_reserved.begin(), m_reserved.end(), built.record.id), m_reserved.end());
    Result result = built.result;
    auto drop = [&built] {
        if (!built.temporary.empty()) MyMusicStore::removeTree(built.temporary);
        built.temporary.clear();
    };
    // A cancel does not hide that the content is already there: that answer stored nothing, so
    // there is nothing to undo.
    if (cancelled && !(result.ok && result.alreadyThere)) {
        drop();
        return refused(kCancelled);
    }
    if (result.ok) {
        // The same content imported meanwhile (two imports of one file) is that song.
        if (const int existing = songWithHash(built.record.hash)) {
            drop();
            result.alreadyThere = true;
            result.songId = existing;
        } else if (built.temporary.empty() || !MyMusicStore::commit(built.temporary, built.record.id)) {
            drop();
            return refused(kCannotStore);
        } else {
            // The folder now has its final name, so the temporary path must not be used again.
            built.temporary.clear();
            addRecord(built.record, GameData::getInstance());
            result.songId = built.record.id;
            engine::log("data/MyMusicLibrary: song %d stored: \"%s\" at %d bpm, %d/%d/%d pillars", result.songId,
                        built.record.title.c_str(), built.record.songBpm, built.record.pillars[0],
                        built.record.pillars[1], built.record.pillars[2]);
        }
        // Looked up by id, so a new song and an existing one fill the result the same way, the
        // existing one with its own stored title and counts.
        const MyMusicStore::Record* song = record(result.songId);
        if (song) {
            result.title = song->title;
            result.artist = song->artist;
            result.bpm = song->bpm;
            result.seconds = song->seconds;
            result.pillars = song->pillars[1];
        }
    } else {
        drop();
    }
    return result;
}

MyMusicLibrary::Result MyMusicLibrary::importNow(const std::string& path) {
    std::vector<std::string> hashes;
    for (const auto& song : m_songs) hashes.push_back(song.hash);
    // Runs on the calling thread with no cancel flag; finish() follows directly, so the task queue
    // is not needed.
    Built built = build(
        path, reserveId(), hashes, [](Stage, float) {}, nullptr);
    Result result = finish(built, false);
    if (!result.ok) engine::log("data/MyMusicLibrary: %s is not imported: %s", path.c_str(), result.error.c_str());
    return result;
}

int MyMusicLibrary::startImport(const std::string& path, ProgressFn progress, DoneFn done) {
    const int ticket = g_nextTicket++;
    auto job = std::make_shared<Job>();
    job->songId = reserveId();
    // The worker gets a copy of the hashes, because m_songs belongs to the main thread and may
    // change meanwhile.
    std::vector<std::string> hashes;
    for (const auto& song : m_songs) hashes.push_back(song.hash);
    // Registered before the work starts: on the single-threaded platform run() does the whole
    // import inside this call.
    m_jobs[ticket] = job;

    // Progress and the end reach the main thread through the task queue; each finds the job by its ticket,
    // so a job cancelled or an instance gone meanwhile is noticed there.
    auto shown = std::make_shared<std::atomic<int>>(-1);
    StageFn stage = [ticket, progress, shown](Stage s, float share) {
        const int percent = static_cast<int>(share * 100.0f);
        // Only a change of the whole percentage is passed on: 0.452 and 0.458 are both 45, so the
        // second is dropped and the queue is not flooded. The start value of -1 lets 0 percent
        // through.
        if (percent == shown->exchange(percent)) return;
        engine::Scheduler::performFunctionInMainThread([ticket, progress, s, share] {
            MyMusicLibrary* library = peekInstance();
            if (progress && library && library->m_jobs.count(ticket)) progress(s, share);
        });
    };
    auto run = [ticket, path, hashes, stage, done, job] {
        // Shared, because std::function needs a copyable closure; this way copying it does not
        // copy the record.
        auto built = std::make_shared<Built>(build(path, job->songId, hashes, stage, &job->cancel));
        engine::Scheduler::performFunctionInMainThread([ticket, built, done, job] {
            MyMusicLibrary* library = peekInstance();
            if (!library || !library->m_jobs.count(ticket)) {
                // Nobody is left to call finish(), so the folder is removed here and `done` is not
                // called.
                if (!built->temporary.empty()) MyMusicStore::removeTree(built->temporary);
                return;
            }
            // Queuing this function was the worker's last step, so the join hardly waits. There is
            // no thread to join when run() was called directly.
            if (job->worker.joinable()) job->worker.join();
            // Erased before `done` runs, so the callback finds isImporting() without this job and
            // may start another import.
            library->m_jobs.erase(ticket);
            const Result result = library->finish(*built, job->cancel.load());
            if (done) done(result);
        });
    };
#ifdef __EMSCRIPTEN__
    // The page has one thread: the import runs now and its answer comes with the next frame.
    run();
#else
    job->worker = std::thread(run);
#endif
    return ticket;
}

void MyMusicLibrary::cancelImport(int ticket) {
    // Only raises the flag. The job stays listed until its completion runs, which reports the
    // cancel through `done`. A ticket already finished is ignored.
    auto it = m_jobs.find(ticket);
    if (it != m_jobs.end()) it->second->cancel = true;
}

bool MyMusicLibrary::isImporting() const {
    return !m_jobs.empty();
}

// -- [removing] -------------------------------------------------------------------------------------------

bool MyMusicLibrary::removeSong(int songId) {
    auto it = std::find_if(m_songs.begin(), m_songs.end(),
                           [songId](const MyMusicStore::Record& r) { return r.id == songId; });
    if (it == m_songs.end()) return false;
    // The files go first: if they cannot be removed, the song stays listed with its progress
    // untouched.
    if (!MyMusicStore::remove(songId)) return false;
    m_songs.erase(it);
    // The next import may get this id again, and would inherit the best score, stars and like of
    // the removed song if these keys stayed.
    auto* store = engine::UserDefault::getInstance();
    for (const char* prefix :
         {"SongBestTiles", "mSongStar", "mSongIsLike", "SongBestAccuracy", "SongFullCombo", "MyMusicDifficulty"})
        store->deleteValueForKey(keyFor(prefix, songId));
    std::error_code ec;
    // A song without a replay is no error here; the error code only keeps the call from throwing.
    fs::remove(ReplayStore::pathFor(songId), ec);
    if (GameData* data = GameData::peekInstance()) data->removeSong(songId);
    engine::log("data/MyMusicLibrary: song %d removed", songId);
    return true;
}
