#include "app/PlayScene.h"

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "gameplay/HomeLayer.h"

PlayScene* PlayScene::create(int songId) {
    auto* scene = new PlayScene(songId);
    return engine::autoreleased(scene, scene->init());
}

void PlayScene::onEnter() {
    CSceneEx::onEnter();
    if (m_homeLayer) return;
    GameData* data = GameData::getInstance();
    if (!data->getSongByID(m_songId)) engine::log("screens/PlayScene: song %d is not in the catalogue", m_songId);
    data->setCurSong(m_songId);
    data->addBg(this, false);
    m_homeLayer = HomeLayer::create();
    m_homeLayer->setName("mHomeLayer");
    m_homeLayer->setOverGameCallback([this](engine::Ref*) { onRunOver(); });
    addChild(m_homeLayer);
}

void PlayScene::onRunOver() {
    if (m_reported) return;
    m_reported = true;
    Result result;
    result.passed = m_homeLayer->m_passedCount;
    result.blocks = m_homeLayer->m_blockCount;
    result.stars = m_homeLayer->m_starCount;
    result.diamonds = m_homeLayer->m_diamondCount;
    result.songId = m_songId;
    const float drift = m_homeLayer->getWorstAvDrift();
    result.avDriftMs = drift < 0 ? -1.0f : drift * 1000.0f;
    if (m_resultCallback) {
        m_resultCallback(result);
        return;
    }
    engine::log("screens/PlayScene: song %d over: %d of %d blocks, %d stars, %d diamonds", result.songId, result.passed,
                result.blocks, result.stars, result.diamonds);
    engine::Director::getInstance()->end();
}
