#include "host/desktop/PlayMode.h"

#include <cstdio>

#include "app/SplashScene.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "host/desktop/Autoplay.h"
#include "screens/PlayScene.h"

PlayMode::PlayMode(int songId, bool autoplay, engine::GLView* view)
    : m_songId(songId), m_autoplayOn(autoplay), m_view(view) {}

PlayMode::~PlayMode() {
    SplashScene::setNextSceneFactory(nullptr);
}

std::string PlayMode::formatResult(int passed, int blocks, int stars, int diamonds, int songId) {
    char line[160];
    std::snprintf(line, sizeof line, "{\"passed\":%d,\"blocks\":%d,\"stars\":%d,\"diamonds\":%d,\"song\":%d}", passed,
                  blocks, stars, diamonds, songId);
    return line;
}

void PlayMode::install() {
    SplashScene::setNextSceneFactory([this]() -> engine::Scene* {
        const bool known = GameData::getInstance()->getSongByID(m_songId) != nullptr;
        if (!known) engine::log("korvane: --play %d: no such song in the catalogue", m_songId);
        PlayScene* scene = PlayScene::create(m_songId);
        scene->setResultCallback([this, known](const PlayScene::Result& r) {
            m_resultLine = formatResult(r.passed, r.blocks, r.stars, r.diamonds, r.songId);
            std::printf("%s\n", m_resultLine.c_str());
            std::fflush(stdout);
            m_exitCode = known ? 0 : 2;
            if (m_autoplay) m_autoplay->release();
            engine::Director::getInstance()->end();
        });
        if (m_autoplayOn) m_autoplay = std::make_unique<Autoplay>(m_view);
        return scene;
    });
}

void PlayMode::afterFrame() {
    if (m_autoplay && m_resultLine.empty()) m_autoplay->tick();
}
