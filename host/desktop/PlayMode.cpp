#include "host/desktop/PlayMode.h"

#include <cstdio>
#include <string>

#include "app/SplashScene.h"
#include "data/GameData.h"
#include "data/ReplayStore.h"
#include "data/RunRecord.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Scheduler.h"
#include "host/desktop/Autoplay.h"
#include "screens/SongStarter.h"

PlayMode::PlayMode(int songId, Autoplay* autoplay, int repeat, bool replay)
    : m_songId(songId), m_autoplay(autoplay), m_replay(replay), m_repeat(repeat < 1 ? 1 : repeat) {}

PlayMode::~PlayMode() {
    // The factory captures this object, so it must not stay registered once the object is gone.
    SplashScene::setNextSceneFactory(nullptr);
}

std::string PlayMode::formatResult(const PlayScene::Result& r) {
    char drift[48] = "";
    if (r.avDriftMs >= 0) std::snprintf(drift, sizeof drift, ",\"av_drift_ms\":%.1f", static_cast<double>(r.avDriftMs));
    char line[300];
    std::snprintf(line, sizeof line,
                  "{\"passed\":%d,\"blocks\":%d,\"stars\":%d,\"diamonds\":%d,\"perfect\":%d,\"good\":%d,\"miss\":%d,"
                  "\"streak\":%d%s,\"song\":%d}",
                  r.passed, r.blocks, r.stars, r.diamonds, r.perfect, r.good, r.miss, r.streak, drift, r.songId);
    return line;
}

std::string PlayMode::formatDownloadFailure(int songId, bool closed, int code, int internalCode) {
    char line[96];
    if (closed)
        std::snprintf(line, sizeof line, "{\"song\":%d,\"error\":\"closed\"}", songId);
    else
        std::snprintf(line, sizeof line, "{\"song\":%d,\"error\":[%d,%d]}", songId, code, internalCode);
    return line;
}

std::string PlayMode::formatError(const std::string& message, int songId) {
    std::string escaped;
    // Quotes and backslashes get a backslash in front, and control characters are dropped: a"b
    // becomes a\"b. The unsigned cast keeps UTF-8 bytes, which would compare as negative where
    // char is signed.
    for (char c : message) {
        if (c == '"' || c == '\\') escaped += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) escaped += c;
    }
    return "{\"error\":\"" + escaped + "\",\"song\":" + std::to_string(songId) + "}";
}

void PlayMode::install() {
    SplashScene::setNextSceneFactory([this]() -> engine::Scene* {
        // The catalogue is read by the splash, so this is the first moment the id can be checked. A song
        // that is not there would make an empty run that never ends.
        if (!GameData::getInstance()->getSongByID(m_songId)) {
            std::fprintf(stderr, "korvane: --play %d: no such song in the catalogue\n", m_songId);
            m_exitCode = 2;
            engine::Director::getInstance()->end();
            return engine::Scene::create();
        }
        if (m_replay) {
            std::shared_ptr<const RunRecord> record = ReplayStore::load(m_songId);
            if (!record) {
                std::fprintf(stderr, "korvane: --replay %d: no stored best run of that song\n", m_songId);
                m_resultLine = formatError("no stored best run of song " + std::to_string(m_songId), m_songId);
                std::printf("%s\n", m_resultLine.c_str());
                std::fflush(stdout);
                m_exitCode = 1;
                engine::Director::getInstance()->end();
                return engine::Scene::create();
            }
            return makeRun(record);
        }
        return makeRun(nullptr);
    });
}

std::string PlayMode::beatmapProblem(int songId) {
    GameData* data = GameData::getInstance();
    // The beatmap is timed by the current song's tempo, so it can be read only once the song is current; a
    // song still to be downloaded is checked by its run once the file is in.
    if (data->IsNeedDownLoad(songId) == 1) return "";
    SongStarter::start(songId, nullptr, nullptr);
    if (!data->getBlockAttributeMap(std::to_string(songId)).empty()) return "";
    return "cvsong/" + std::to_string(songId) + " has no playable beatmap";
}

engine::Scene* PlayMode::makeRun(const std::shared_ptr<const RunRecord>& replay) {
    PlayScene* scene = replay ? PlayScene::createReplay(m_songId, replay) : PlayScene::create(m_songId);
    scene->setResultCallback([this, replay](const PlayScene::Result& r) {
        const std::string line = formatResult(r);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (++m_runsDone < m_repeat) {
            // The next run is built a frame after this one left: the GL driver frees the textures of a
            // deleted run only once a frame has gone out, and building the next run beside them held both
            // runs' sheets and backdrops at once (the process's peak over many runs).
            engine::Director::getInstance()->replaceScene(engine::Scene::create());
            engine::Scheduler::performFunctionInMainThread(
                [this, replay] { engine::Director::getInstance()->replaceScene(makeRun(replay)); });
            return;
        }
        m_resultLine = line;
        m_exitCode = 0;
        if (m_autoplay) m_autoplay->release();
        engine::Director::getInstance()->end();
    });
    scene->setUnplayableCallback([this](int songId) {
        std::fprintf(stderr, "korvane: --play %d: cvsong/%d has no playable beatmap\n", songId, songId);
        m_resultLine = formatError("cvsong/" + std::to_string(songId) + " has no playable beatmap", songId);
        std::printf("%s\n", m_resultLine.c_str());
        std::fflush(stdout);
        m_exitCode = 1;
        engine::Director::getInstance()->end();
    });
    scene->setDownloadFailedCallback([this](const PlayScene::DownloadFailure& f) {
        m_resultLine = formatDownloadFailure(f.songId, f.closed, f.code, f.internalCode);
        std::printf("%s\n", m_resultLine.c_str());
        std::fflush(stdout);
        m_exitCode = 1;
        engine::Director::getInstance()->end();
    });
    return scene;
}

void PlayMode::afterFrame() {
    if (m_autoplay && m_resultLine.empty()) m_autoplay->tick();
}
