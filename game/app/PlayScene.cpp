/*
 * Drives one run of one song from entering the stage to a report. Entering asks SongStarter for
 * the song; either the run starts through the callback, or a download layer comes back and is
 * watched each frame until the run starts, the layer goes away or its error has been up long
 * enough. Flags shared by these steps keep each outcome from being handled twice. Each outcome
 * goes to its callback if one is set, otherwise to the log and the end of the main loop.
 */
#include "app/PlayScene.h"

#include "data/GameData.h"
#include "data/RunRecord.h"
#include "data/SongModel.h"
#include "data/SongRecords.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "gameplay/HomeLayer.h"
#include "screens/DownLoadLayer.h"
#include "screens/HttpDownLoadingHelper.h"
#include "screens/SongStarter.h"

PlayScene* PlayScene::create(int songId) {
    auto* scene = new PlayScene(songId);
    return engine::autoreleased(scene, scene->init());
}

// Setting the recording after creation is early enough: it is first read in startRun, which waits
// for the scene to enter the stage.
PlayScene* PlayScene::createReplay(int songId, std::shared_ptr<const RunRecord> replay) {
    PlayScene* scene = create(songId);
    if (scene) scene->m_replay = std::move(replay);
    return scene;
}

namespace {
// The layer is looked up by this name every frame instead of being held by pointer, so one that
// has removed itself is simply not found.
constexpr const char* kDownloadLayerName = "mDownLoadLayer";
constexpr const char* kWatchKey = "PlayScene.watchDownload";
}  // namespace

void PlayScene::onEnter() {
    CSceneEx::onEnter();
    if (m_started) return;
    m_started = true;
    GameData* data = GameData::getInstance();
    if (!data->getSongByID(m_songId)) engine::log("screens/PlayScene: song %d is not in the catalogue", m_songId);
    data->addBg(this, false);
    if (DownLoadLayer* layer = SongStarter::start(m_songId, this, [this] { startRun(); })) followDownload(layer);
}

void PlayScene::startRun() {
    // Either member being set means the start was already handled; both also tell watchDownload to
    // stop.
    if (m_homeLayer || m_unplayable) return;
    // Timed by the current song's tempo, so only now that the song is current. A song without events would
    // end at once with a result of nothing; say why instead.
    if (GameData::getInstance()->getBlockAttributeMap(std::to_string(m_songId)).empty()) {
        m_unplayable = true;
        if (UnplayableCallback callback = m_unplayableCallback) {
            callback(m_songId);
            return;
        }
        engine::log("screens/PlayScene: song %d has no playable beatmap", m_songId);
        engine::Director::getInstance()->end();
        return;
    }
    m_homeLayer = HomeLayer::create();
    m_homeLayer->setName("mHomeLayer");
    // The recording and the callback are handed over before addChild, so the layer has both when
    // it joins the scene.
    if (m_replay) m_homeLayer->setReplay(m_replay);
    m_homeLayer->setOverGameCallback([this](engine::Ref*) { onRunOver(); });
    addChild(m_homeLayer);
}

void PlayScene::followDownload(DownLoadLayer* layer) {
    layer->setResultCallback([this](int code, int internalCode) {
        // Only a pair with both codes successful is no failure. A later failure overwrites an
        // earlier one, so the last is reported.
        if (code == HttpDownLoadingHelper::kSuccessCode && internalCode == HttpDownLoadingHelper::kSuccessCode) return;
        m_haveFailure = true;
        m_failure.code = code;
        m_failure.internalCode = internalCode;
    });
    schedule([this](float dt) { watchDownload(dt); }, kWatchKey);
}

// Every frame while the layer is up: the run started, the player closed the layer, or an error text has
// been shown long enough.
void PlayScene::watchDownload(float dt) {
    // Tested before the lookup, since a layer that is gone would otherwise count as a failed
    // download even though the run began.
    if (m_homeLayer || m_unplayable) {
        unschedule(kWatchKey);
        return;
    }
    auto* layer = dynamic_cast<DownLoadLayer*>(getChildByName(kDownloadLayerName));
    // The error text counts while it is up; a Retry starts the count again.
    m_errorShownFor = layer && layer->isErrorShown() ? m_errorShownFor + dt : 0;
    // A missing layer falls through at once. One without an error keeps the count at 0 and waits;
    // at 60 frames a second an error stays for about 180 frames.
    if (layer && m_errorShownFor < kErrorShownSeconds) return;
    unschedule(kWatchKey);
    onDownloadFailed();
}

void PlayScene::onDownloadFailed() {
    if (m_downloadDone) return;
    m_downloadDone = true;
    m_failure.songId = m_songId;
    // Closing the layer after a failure still reports that failure's codes.
    m_failure.closed = !m_haveFailure;
    if (m_downloadFailedCallback) {
        DownloadFailedCallback callback = m_downloadFailedCallback;
        callback(m_failure);
        return;
    }
    if (m_failure.closed)
        engine::log("screens/PlayScene: the download of song %d was closed", m_songId);
    else
        engine::log("screens/PlayScene: song %d could not be downloaded (%d, %d)", m_songId, m_failure.code,
                    m_failure.internalCode);
    engine::Director::getInstance()->end();
}

void PlayScene::onRunOver() {
    if (m_reported) return;
    m_reported = true;
    Result result;
    result.passed = m_homeLayer->m_passedCount;
    result.blocks = m_homeLayer->m_blockCount;
    result.stars = m_homeLayer->m_starCount;
    result.diamonds = m_homeLayer->m_diamondCount;
    const RunTally& tally = m_homeLayer->getTally();
    result.perfect = tally.getPerfect();
    result.good = tally.getGood();
    result.miss = tally.getMiss();
    result.streak = tally.getLongestStreak();
    result.songId = m_songId;
    // A replay or a song absent from the catalogue stores nothing, but its result is still
    // reported.
    if (SongModel* song = GameData::getInstance()->getSongByID(m_songId); song && !m_replay) {
        SongRecords::Run run;
        run.score = result.passed;
        run.blocks = result.blocks;
        run.stars = result.stars;
        run.tally = tally;
        run.record = m_homeLayer->getRecord();
        SongRecords::apply(*song, run);
    }
    const float drift = m_homeLayer->getWorstAvDrift();
    // Seconds to milliseconds: 0.025 becomes 25, and any negative drift becomes exactly -1.
    result.avDriftMs = drift < 0 ? -1.0f : drift * 1000.0f;
    if (m_resultCallback) {
        m_resultCallback(result);
        return;
    }
    engine::log("screens/PlayScene: song %d over: %d of %d blocks, %d stars, %d diamonds", result.songId, result.passed,
                result.blocks, result.stars, result.diamonds);
    engine::Director::getInstance()->end();
}
