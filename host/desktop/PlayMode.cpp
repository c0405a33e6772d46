#include "host/desktop/PlayMode.h"

#include <cstdio>

#include "app/PlayScene.h"
#include "app/SplashScene.h"
#include "data/GameData.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "host/desktop/Autoplay.h"

PlayMode::PlayMode(int songId, Autoplay* autoplay) : m_songId(songId), m_autoplay(autoplay) {}

PlayMode::~PlayMode() {
    SplashScene::setNextSceneFactory(nullptr);
}

std::string PlayMode::formatResult(int passed, int blocks, int stars, int diamonds, int songId) {
    char line[160];
    std::snprintf(line, sizeof line, "{\"passed\":%d,\"blocks\":%d,\"stars\":%d,\"diamonds\":%d,\"song\":%d}", passed,
                  blocks, stars, diamonds, songId);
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
        PlayScene* scene = PlayScene::create(m_songId);
        scene->setResultCallback([this](const PlayScene::Result& r) {
            m_resultLine = formatResult(r.passed, r.blocks, r.stars, r.diamonds, r.songId);
            std::printf("%s\n", m_resultLine.c_str());
            std::fflush(stdout);
            m_exitCode = 0;
            if (m_autoplay) m_autoplay->release();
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
    });
}

void PlayMode::afterFrame() {
    if (m_autoplay && m_resultLine.empty()) m_autoplay->tick();
}
