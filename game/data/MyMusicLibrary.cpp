#include "data/MyMusicLibrary.h"

#include <thread>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "i18n/GameGlobals.h"

struct MyMusicLibrary::Song {
    int id = 0;
    std::string hash, title, artist, fileName, format;
    double bpm = 0, seconds = 0, gainDb = 0;
};

struct MyMusicLibrary::Job {
    std::atomic<bool> cancel{false};
    std::thread worker;
};

namespace {

MyMusicLibrary* g_instance = nullptr;

std::string difficultyKey(int songId) {
    return "MyMusicDifficulty" + std::to_string(songId);
}

}  // namespace

MyMusicLibrary* MyMusicLibrary::getInstance() {
    if (!g_instance) {
        g_instance = new MyMusicLibrary();
        engine::GlobalState::add(GameGlobals::MY_MUSIC, "MyMusicLibrary", &MyMusicLibrary::destroyInstance);
    }
    return g_instance;
}

MyMusicLibrary* MyMusicLibrary::peekInstance() {
    return g_instance;
}

void MyMusicLibrary::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

MyMusicLibrary::MyMusicLibrary() = default;

MyMusicLibrary::~MyMusicLibrary() {
    for (auto& entry : m_jobs) entry.second->cancel = true;
    for (auto& entry : m_jobs)
        if (entry.second->worker.joinable()) entry.second->worker.join();
}

bool MyMusicLibrary::isMyMusicId(int songId) {
    return songId >= kFirstId && songId < kFirstId + 100000;
}

std::string MyMusicLibrary::rootFolder() {
    return engine::FileUtils::getInstance()->getWritablePath() + "mymusic/";
}

void MyMusicLibrary::load() {
    m_loaded = true;
}

const MyMusicLibrary::Song* MyMusicLibrary::find(int songId) const {
    for (const auto& song : m_songs)
        if (song->id == songId) return song.get();
    return nullptr;
}

int MyMusicLibrary::startImport(const std::string& path, ProgressFn progress, DoneFn done) {
    (void)path;
    (void)progress;
    (void)done;
    return m_nextTicket++;
}

void MyMusicLibrary::cancelImport(int ticket) {
    auto it = m_jobs.find(ticket);
    if (it != m_jobs.end()) it->second->cancel = true;
}

bool MyMusicLibrary::isImporting() const {
    return !m_jobs.empty();
}

MyMusicLibrary::Result MyMusicLibrary::importNow(const std::string& path) {
    Result result;
    result.errorKey = "MyMusicErrBroken";
    result.error = "cannot import " + path;
    return result;
}

bool MyMusicLibrary::removeSong(int songId) {
    return find(songId) != nullptr;
}

std::vector<int> MyMusicLibrary::songIds() const {
    std::vector<int> ids;
    for (const auto& song : m_songs) ids.push_back(song->id);
    return ids;
}

int MyMusicLibrary::getDifficulty(int songId) const {
    int stored = engine::UserDefault::getInstance()->getIntegerForKey(difficultyKey(songId), 1);
    return stored < 0 || stored >= kDifficulties ? 1 : stored;
}

void MyMusicLibrary::setDifficulty(int songId, int difficulty) {
    if (difficulty < 0 || difficulty >= kDifficulties) return;
    engine::UserDefault::getInstance()->setIntegerForKey(difficultyKey(songId), difficulty);
}

std::string MyMusicLibrary::coverPath(int songId) const {
    return find(songId) ? rootFolder() + std::to_string(songId) + "/cover.png" : std::string();
}

std::string MyMusicLibrary::audioPath(int songId) const {
    const Song* song = find(songId);
    return song ? rootFolder() + std::to_string(songId) + "/" + song->fileName : std::string();
}

std::string MyMusicLibrary::chartText(int songId) const {
    (void)songId;
    return std::string();
}

float MyMusicLibrary::volumeFactor(int songId) const {
    (void)songId;
    return 1.0f;
}
