// Sections: [singleton] [player state] [catalogue] [beatmaps] [services]
#include "data/GameData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/BeatmapParser.h"
#include "data/BlockAttribute.h"
#include "data/GCCsvHelper.h"
#include "data/MyMusicLibrary.h"
#include "data/MySprite.h"
#include "data/SongFiles.h"
#include "data/SongModel.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/Mp3Probe.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AppConfig.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "gui/xomUiHelper.h"
#include "i18n/GameGlobals.h"
#include "platform/AdScreens.h"
#include "platform/CPlatformDelegate.h"
#include "platform/ConfigKeys.h"
#include "platform/FullAdsHandler.h"
#include "platform/VideoAdsHandler.h"

namespace {

// Holds the reference that destroyInstance gives up; null before the first getInstance and again
// after destroyInstance.
GameData* g_instance = nullptr;

constexpr int kMaxGold = 999999;
constexpr int kFirstSongId = 20004;
constexpr unsigned int kLastColumn = 15;
// removeVideoMc finds the guard by this name, so addVideoMc has to set the same one.
constexpr const char* kVideoGuardName = "mVideoMcSp";
constexpr int kVideoGuardZ = 9999;
constexpr float kVideoGuardSeconds = 10.0f;

// The format must contain exactly one %d. A key is cut at 63 characters, so a longer format could
// make two ids share a key.
std::string keyFor(const char* format, int id) {
    char key[64];
    std::snprintf(key, sizeof key, format, id);
    return key;
}

// The sane range of each number column of the catalogue. A value outside (a tempo of 1e9 makes a run that
// never ends, a negative price a gift) is a broken row, not a song.
struct ColumnRange {
    const char* name;  // nullptr: a text column
    double low, high;
};
constexpr ColumnRange kColumnRanges[] = {
    {"number", 0, 1e6},
    {"id", 1, 99999999},
    {nullptr, 0, 0},
    {"price", 0, kMaxGold},
    {"tiles", 0, 1e5},
    {"tempo", 20, 400},
    {"icon", 0, 1e4},
    {nullptr, 0, 0},
    {nullptr, 0, 0},
    {"download mark", 0, 1},
    {"lock", 0, 9},
    {"hot mark", 0, 9},
    {"gold for one star", 0, kMaxGold},
    {"gold for two stars", 0, kMaxGold},
    {"gold for three stars", 0, kMaxGold},
    {"category", 0, 99},
};
static_assert(sizeof kColumnRanges / sizeof kColumnRanges[0] == kLastColumn + 1, "one range per column");

/// Empty when the cell's number lies in its column's range (or the column is text), else why not.
std::string outOfRange(unsigned int column, const char* cell) {
    if (column > kLastColumn || !kColumnRanges[column].name) return "";
    const ColumnRange& range = kColumnRanges[column];
    const double value = std::strtod(cell, nullptr);
    if (value >= range.low && value <= range.high) return "";
    char text[160];
    std::snprintf(text, sizeof text, "%s %g is outside %g to %g", range.name, value, range.low, range.high);
    return text;
}

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

/// A sound setting's value at start-up: the configuration's when it sets one, else the stored one.
int startValue(const engine::ConfigKey& key, const char* storeKey, int fallback) {
    if (!engine::AppConfig::getString(key).empty()) return static_cast<int>(engine::AppConfig::getInteger(key));
    const int stored = store()->getIntegerForKey(storeKey, fallback);
    if (stored < key.low() || stored > key.high()) {
        engine::log("data/GameData: stored %s %d is out of range; using %d", storeKey, stored, fallback);
        return fallback;
    }
    return stored;
}

int clampTo(const engine::ConfigKey& key, int value) {
    return static_cast<int>(std::clamp<long long>(value, key.low(), key.high()));
}

}  // namespace

// -- [singleton] ------------------------------------------------------------------------------------------

GameData* GameData::getInstance() {
    if (!g_instance) {
        g_instance = new GameData();
        engine::GlobalState::add(GameGlobals::GAME_DATA, "GameData", &GameData::destroyInstance);
        g_instance->initKey();
        AdScreens::setVideoResultSink([](int code) { getInstance()->setVideoCallbackNum(code, true); });
    }
    return g_instance;
}

GameData* GameData::peekInstance() {
    return g_instance;
}

void GameData::destroyInstance() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

// Gives back the one reference held per song (taken in loadCatalogue) and per cached beatmap
// record.
GameData::~GameData() {
    for (SongModel* song : m_songs) song->release();
    for (auto& entry : m_blocks) releaseBlockList(entry.second);
}

// -- [player state] ---------------------------------------------------------------------------------------

void GameData::initKey() {
    m_videoCallbackNum = -1;
    m_videoOverlayAllowed = true;
    m_gold = store()->getIntegerForKey("Gold", 0);
    for (float& offset : m_listOffsets) offset = kNoListOffset;
    m_isVoiceEnable = store()->getBoolForKey("IsVoiceEnable", true);
    readSoundSettings();
    m_firstGame = store()->getBoolForKey("mFirstGame", true);
    if (m_gold > 0 && m_firstGame) {
        // A player with gold has finished a run already (the flag predates the key in old installs).
        m_firstGame = false;
        store()->setBoolForKey("mFirstGame", false);
    }
    loadCatalogue();
    m_curSong = kFirstSongId;
    m_builtInSongs = getHaveSongs(0);
    m_downloadSongs = getHaveSongs(1);
    m_builtInSongCount = static_cast<int>(m_builtInSongs.size());
    m_downloadSongCount = static_cast<int>(m_downloadSongs.size());
    // After the lists above: the imported songs are neither the built-in nor the downloaded ones.
    if (MyMusicLibrary* library = MyMusicLibrary::peekInstance()) {
        library->load(this);
    } else {
        MyMusicLibrary::getInstance();  // made now, it reads its songs into this table
    }
    m_songType = 0;
    m_interstitialCount = 0;
}

// initKey copies the stored number as it is, so the range 0 to 999999 is enforced on reading too.
// The correction stays in memory; the store changes with the next setGoldNum.
int GameData::getGoldNum() {
    if (m_gold > kMaxGold) m_gold = kMaxGold;
    if (m_gold < 0) m_gold = 0;
    return m_gold;
}

void GameData::setGoldNum(int gold) {
    // Clamped before it is stored: 1000000 is saved as 999999 and -5 as 0.
    m_gold = gold > kMaxGold ? kMaxGold : (gold < 0 ? 0 : gold);
    store()->setIntegerForKey("Gold", m_gold);
}

void GameData::setFirstGame(int first) {
    m_firstGame = first != 0;
    store()->setBoolForKey("mFirstGame", m_firstGame);
}

void GameData::setIsVoiceEnable(bool enabled) {
    m_isVoiceEnable = enabled;
    store()->setBoolForKey("IsVoiceEnable", enabled);
}

void GameData::readSoundSettings() {
    m_musicVolume = startValue(ConfigKeys::MUSIC_VOLUME, kMusicVolumeKey, 100);
    m_effectsVolume = startValue(ConfigKeys::EFFECTS_VOLUME, kEffectsVolumeKey, 100);
    m_audioOffsetMs = startValue(ConfigKeys::AUDIO_OFFSET_MS, kAudioOffsetKey, 0);
    applyVolumes();
}

// The player's volumes are the audio engine's master volumes, so every volume the screens set (a run's
// quieter effects, the music at full) is heard in proportion.
void GameData::applyVolumes() const {
    engine::AudioEngine::getInstance()->setMasterVolumes(static_cast<float>(m_musicVolume) / 100.0f,
                                                         static_cast<float>(m_effectsVolume) / 100.0f);
}

void GameData::setMusicVolume(int volume, bool keep) {
    m_musicVolume = clampTo(ConfigKeys::MUSIC_VOLUME, volume);
    applyVolumes();
    if (keep) store()->setIntegerForKey(kMusicVolumeKey, m_musicVolume);
}

void GameData::setEffectsVolume(int volume, bool keep) {
    m_effectsVolume = clampTo(ConfigKeys::EFFECTS_VOLUME, volume);
    applyVolumes();
    if (keep) store()->setIntegerForKey(kEffectsVolumeKey, m_effectsVolume);
}

void GameData::setAudioOffsetMs(int milliseconds) {
    m_audioOffsetMs = clampTo(ConfigKeys::AUDIO_OFFSET_MS, milliseconds);
    store()->setIntegerForKey(kAudioOffsetKey, m_audioOffsetMs);
}

// -- [catalogue] ------------------------------------------------------------------------------------------

void GameData::loadCatalogue() {
    for (SongModel* song : m_songs) song->release();
    m_songs.clear();
    m_songs.reserve(200);
    GCCsvHelper csv;
    if (csv.openAndResolveFile("data/song_list.csv") != 1 || csv.getRowCount() == 0) {
        engine::log("data/GameData: no song catalogue; the song list stays empty");
        return;
    }
    for (unsigned int row = 1; row < csv.getRowCount(); ++row) {
        std::string refusal;
        for (unsigned int column = 0; column < csv.getColumnCount() && refusal.empty(); ++column) {
            const char* cell = csv.getData(row, column);
            if (cell[0] != '\0') refusal = outOfRange(column, cell);
        }
        if (!refusal.empty()) {
            engine::log("data/GameData: data/song_list.csv row %u: %s; the row is left out", row, refusal.c_str());
            continue;
        }
        SongModel* song = SongModel::create();
        for (unsigned int column = 0; column < csv.getColumnCount(); ++column) {
            const char* cell = csv.getData(row, column);
            if (cell[0] != '\0') applyColumn(song, column, cell);
        }
        addSong(song);
    }
}

void GameData::readProgress(SongModel* song) {
    const int id = song->getSongId();
    song->setSongBestTiles(store()->getIntegerForKey(keyFor("SongBestTiles%d", id), 0));
    song->setSongStar(store()->getIntegerForKey(keyFor("mSongStar%d", id), 0));
    song->setSongIsLike(store()->getIntegerForKey(keyFor("mSongIsLike%d", id), 0) != 0);
    // Stores from before these keys have neither: a song then has no accuracy and no full combo yet.
    song->setSongBestAccuracy(std::clamp(store()->getIntegerForKey(keyFor("SongBestAccuracy%d", id), 0), 0, 1000));
    song->setSongFullCombo(store()->getBoolForKey(keyFor("SongFullCombo%d", id), false));
}

void GameData::addSong(SongModel* song) {
    if (!song) return;
    readProgress(song);
    song->retain();
    m_songs.push_back(song);
}

void GameData::removeSong(int id) {
    for (auto it = m_songs.begin(); it != m_songs.end();) {
        if ((*it)->getSongId() == id) {
            (*it)->release();
            it = m_songs.erase(it);
        } else {
            ++it;
        }
    }
    forgetBeatmap(std::to_string(id));
}

// Columns must arrive from left to right, as loadCatalogue sends them: column 10 builds its key
// from the id that column 1 has set. Text columns use the cell itself and ignore the number, which
// is 0 for text that does not start with one.
void GameData::applyColumn(SongModel* song, unsigned int column, const char* cell) {
    // atoi's result is undefined past the int range; strtod then a clamp is not.
    const int value = engine::clampToInt(std::strtod(cell, nullptr));
    switch (column) {
        case 0:
            song->setSongNum(value);
            break;
        case 1:
            song->setSongId(value);
            break;
        case 2:
            song->setSongName(cell);
            break;
        case 3:
            song->setSongVal(value);
            break;
        case 4:
            song->setSongTiles(value);
            break;
        case 5:
            song->setSongBpm(engine::clampToInt(std::strtod(cell, nullptr)));
            break;
        case 6:
            song->setSongIcon(value);
            break;
        case 7:
            song->setSongAuthor(cell);
            break;
        case 8:
            song->setSongManufacturer(cell);
            break;
        case 9:
            song->setSongIsDownload(value);
            break;
        case 10: {
            // A saved unlock overrides the catalogue: for id 20004 a cell of 3 becomes 0 when
            // NewSongUnlock20004 is true and stays 3 otherwise. A cell of 0 needs no look-up.
            bool unlocked = value != 0 && store()->getBoolForKey(keyFor("NewSongUnlock%d", song->getSongId()), false);
            song->setSongIsGet(unlocked ? 0 : value);
            break;
        }
        case 11:
            // The flag is inverted: 0 in the catalogue marks the song as hot, any other number
            // does not.
            song->setSongIsHot(value == 0);
            break;
        case 12:
            song->setSongStar1(value);
            break;
        case 13:
            song->setSongStar2(value);
            break;
        case 14:
            song->setSongStar3(value);
            break;
        case kLastColumn:
            song->setSongType(value);
            break;
        default:
            break;
    }
}

// Answers the first match in catalogue order, or nullptr for an unknown id. The pointer is
// borrowed; the reference stays with m_songs.
SongModel* GameData::getSongByID(int id) const {
    for (SongModel* song : m_songs) {
        if (song->getSongId() == id) return song;
    }
    return nullptr;
}

SongModel* GameData::getNextSongByID(int id) const {
    for (size_t i = 0; i < m_songs.size(); ++i) {
        // The remainder wraps the last song to the first: with three songs, index 2 leads to (2 +
        // 1) % 3 = 0. A lone song is its own successor.
        if (m_songs[i]->getSongId() == id) return m_songs[(i + 1) % m_songs.size()];
    }
    return nullptr;
}

int GameData::getSongType() {
    if (m_songType < 0 || m_songType >= kListTabs) m_songType = 0;
    return m_songType;
}

// Matches the download column exactly, so a song with a value other than 0 or 1 is in neither of
// the lists initKey builds. Ids keep the catalogue order.
std::vector<int> GameData::getHaveSongs(int flag) const {
    std::vector<int> ids;
    for (SongModel* song : m_songs) {
        if (song->getSongIsDownload() == flag) ids.push_back(song->getSongId());
    }
    return ids;
}

float GameData::getSongListOffset(int tab) const {
    return tab >= 0 && tab < kListTabs ? m_listOffsets[tab] : kNoListOffset;
}

void GameData::setSongListOffset(int tab, float offset) {
    if (tab >= 0 && tab < kListTabs) m_listOffsets[tab] = offset;
}

// -- [beatmaps] -------------------------------------------------------------------------------------------

std::vector<BlockAttribute*> GameData::getBlockAttributeMap(const std::string& key) {
    // A cached list is returned without looking at the current song, so that song must be set
    // before a key is first asked for: loadSong takes the tempo from it. The copy holds borrowed
    // pointers; the references stay in m_blocks, and a caller that needs records beyond a
    // replacement of that entry must retain them.
    std::vector<BlockAttribute*> blocks = m_blocks[key];
    // An empty list counts as not loaded, so a missing or eventless beatmap is tried twice on
    // every request.
    for (int attempt = 0; blocks.empty() && attempt < 2; ++attempt) blocks = loadSong(key);
    engine::log("Cur Song Count = %d", static_cast<int>(blocks.size()));
    return blocks;
}

std::vector<BlockAttribute*> GameData::loadSong(const std::string& key) {
    SongModel* song = getSongByID(getCurSong());
    if (!song) return {};
    if (song->getSongBpm() <= 0) {
        engine::log("data/GameData: song %d has tempo %d; its beatmap cannot be timed", song->getSongId(),
                    song->getSongBpm());
        return {};
    }
    const float unit = 30.0f / static_cast<float>(song->getSongBpm());
    std::vector<BlockAttribute*> blocks;
    const bool imported = MyMusicLibrary::isMyMusicId(song->getSongId()) && key == std::to_string(song->getSongId());
    const std::string file = imported ? "mymusic/" + key : "cvsong/" + key;
    auto* files = engine::FileUtils::getInstance();
    // An imported song's chart is the one of its chosen difficulty, in its folder.
    const bool exists =
        imported ? !MyMusicLibrary::getInstance()->chartText(song->getSongId()).empty() : files->isFileExist(file);
    if (exists) {
        bool ok = false;
        const std::string text =
            imported ? MyMusicLibrary::getInstance()->chartText(song->getSongId()) : files->getStringFromFile(file);
        blocks = parseBeatmapText(text, unit, &ok);
        if (!ok) {
            engine::log("data/GameData: beatmap %s cannot be read; song %d has nothing to play", file.c_str(),
                        song->getSongId());
            return {};
        }
        if (blocks.empty()) engine::log("data/GameData: beatmap %s has no events", file.c_str());
    } else {
        engine::log("data/GameData: beatmap %s is missing", file.c_str());
    }
    releaseBlocks(key);
    m_blocks[key] = blocks;
    return blocks;
}

void GameData::setBlockAttributeMap(const std::string& key, const std::vector<BlockAttribute*>& blocks) {
    // Retained before the old list is released: the same records may already be cached under this
    // key with no other owner, and releasing first would destroy them. Null entries are skipped in
    // both loops, so retains and stored pointers match.
    for (BlockAttribute* block : blocks) {
        if (block) block->retain();
    }
    releaseBlocks(key);
    std::vector<BlockAttribute*>& stored = m_blocks[key];
    for (BlockAttribute* block : blocks) {
        if (block) stored.push_back(block);
    }
}

void GameData::forgetBeatmap(const std::string& key) {
    releaseBlocks(key);
    m_blocks.erase(key);
}

void GameData::releaseBlocks(const std::string& key) {
    // Uses find so that an unknown key adds no entry. A known key stays in the map with an emptied
    // list, which getBlockAttributeMap takes as not loaded.
    auto it = m_blocks.find(key);
    if (it != m_blocks.end()) releaseBlockList(it->second);
}

int GameData::ConvertDurationType(char letter) {
    return durationTicks(letter);
}

// -- [services] -------------------------------------------------------------------------------------------

void GameData::addBg(engine::Node* node, bool onlyBackground) {
    if (!node) return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* background = xom_CreateSprite("song/sy3_bg_1.jpg");
    background->setPosition(win.width / 2, win.height / 2);
    background->setName("SongBg");
    node->addChild(background, -1);
    if (onlyBackground) return;
    if (engine::ParticleSystem* stars = engine::ParticleSystem::create("song/sy3cj_xingxing_1.plist")) {
        stars->setPosition(win.width / 2, win.height / 2 + 510);
        stars->setAutoRemoveOnFinish(true);
        // They drift a few units a second and fade slowly: twenty pictures a second show them as well as
        // sixty, at a third of what an idle screen costs.
        stars->setLatency(0.05f);
        node->addChild(stars, -1);
    }
    engine::Sprite* shine = xom_CreateSprite("song/sy3_bg_1_2.png");
    shine->setPosition(win.width / 2, win.height / 2 + 490);
    shine->setName("cjShan");
    node->addChild(shine, -1);
}

void GameData::setBgCovered(engine::Node* node, bool covered) {
    if (!node) return;
    for (const char* name : {"SongBg", "cjShan"}) {
        auto* sprite = node->getChildByName<engine::Sprite*>(name);
        if (!sprite) continue;
        sprite->setVisible(!covered);
        // Megabytes held for a whole song under a picture that hides them; coming back is a scene change,
        // where one more decode goes unseen. A frame of a sheet stays: the rest of the sheet may still draw.
        engine::Texture2D* texture = sprite->getTexture();
        if (covered && texture && sprite->getTextureRect().size == texture->getContentSize()) texture->unload();
    }
    // The list clips its table, which ends the renderer's batches there: drawn under the run, its rows
    // cost some fifty draw calls a frame that the run's opaque background then hides.
    if (engine::Node* list = node->getChildByName("mSongLayer")) list->setVisible(!covered);
}

int GameData::playEffect(const char* path, bool loop) {
    // -1 stands for no sound started, either because sound is switched off or because there is no
    // path.
    if (!getIsVoiceEnable() || !path) return -1;
    return static_cast<int>(engine::AudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f));
}

void GameData::setBannterAdsVisible(bool visible) {
    CPlatformDelegate::getInstance()->setBannerVisible(visible);
}

void GameData::showInterstitialAd(std::function<void()> done) {
    // Counts requests, not ads shown. From 0, the first two calls see 0 and 1 and show nothing;
    // the third sees 2 and may show one. If no ad is ready then, the count keeps growing, so each
    // later call tries again until one is shown and the count restarts.
    const int shownBefore = m_interstitialCount++;
    if (shownBefore >= 2 && CPlatformDelegate::getInstance()->isFullAdFinished()) {
        m_interstitialCount = 0;
        FullAdsHandler::getInstance()->showFull(std::move(done), false, false);
        return;
    }
    // Without an ad to show, one is requested for a later call and the caller continues at once,
    // inside this call. On the other path the callback is handed to the ad handler instead.
    CPlatformDelegate::getInstance()->doRequestFullAd();
    if (done) done();
}

void GameData::showVideo(const std::string& placement) {
    // Reset first, so that whoever reads the number cannot take the previous video's result for
    // this one. Both callbacks passed below do nothing; the result is written by
    // setVideoCallbackNum, which the sink set in getInstance calls.
    m_videoCallbackNum = -1;
    VideoAdsHandler::getInstance()->showVideo([](engine::Ref*) {}, [](engine::Ref*) {}, placement, "");
}

void GameData::setVideoCallbackNum(int number, bool) {
    m_videoCallbackNum = number;
}

// Lays an invisible, touch-swallowing sprite over the whole window for ten seconds. Answers 1 when
// it was put up, and 0 when one is already up or there is no running scene or sprite to use.
int GameData::addVideoMc() {
    if (!m_videoOverlayAllowed) return 0;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    MySprite* guard = scene ? MySprite::create(
                                  "mask9.png", [this](engine::Ref* sender) { onVideoMc(sender); }, kClickEffectNone)
                            : nullptr;
    if (!guard) {
        engine::log("data/GameData: no video touch guard could be put up");
        return 0;
    }
    // Set only once the sprite exists; a failed attempt must not block later ones, since no guard
    // would be there to lift the ban.
    m_videoOverlayAllowed = false;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size& picture = guard->getContentSize();
    // Stretches the picture to the window on each axis separately: a picture 64 wide in a window
    // 640 wide is scaled by 10.
    guard->setScale(win.width / picture.width, win.height / picture.height);
    guard->setPosition(win.width / 2, win.height / 2);
    guard->setOpacity(0);
    guard->setName(kVideoGuardName);
    guard->setIsSwallowTouch(true);
    // However the guard leaves the stage (its time, removeVideoMc, a scene change), the next request
    // must be allowed again.
    guard->setOnExitCallback([] {
        // Goes through peekInstance because the guard can outlive the data object; getInstance
        // would build a new one during shutdown just to set a flag.
        if (GameData* data = GameData::peekInstance()) data->m_videoOverlayAllowed = true;
    });
    // Scheduled rather than an action: a cancelled touch stops the sprite's actions.
    guard->scheduleOnce(
        [guard](float) {
            // The flag comes first because removing the guard may drop its last reference, and
            // this function is stored with it; nothing after the removal may use the guard.
            if (GameData* data = GameData::peekInstance()) data->m_videoOverlayAllowed = true;
            guard->removeFromParent();
        },
        kVideoGuardSeconds, "GameData.videoGuard");
    scene->addChild(guard, kVideoGuardZ);
    return 1;
}

// Resets the flag and the result number even when no scene is running. Only the running scene is
// searched, so a guard on another scene is left to its own exit callback or timer.
void GameData::removeVideoMc() {
    m_videoOverlayAllowed = true;
    m_videoCallbackNum = -1;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->removeChildByName(kVideoGuardName);
    }
}

int GameData::isHaveFileData(const std::string& fileName, bool preload) {
    const std::string full = SongFiles::downloadedPath(fileName);
    // Straight to the file system: the writable folder may be given relative to the working folder, which
    // the file layer's look-up would search among the asset folders instead.
    std::error_code ec;
    if (fileName.empty() || !std::filesystem::exists(full, ec)) return 0;
    // Present means a whole song, checked as a download is: an empty, cut or holed file (one from before
    // downloads were checked, or damaged since), a folder or an unreadable file under that name would play
    // silence, so it is downloaded again (the download replaces it).
    std::string reason;
    if (!engine::Mp3Probe::isWholeMp3File(full, reason)) {
        engine::log("data/GameData: mp3/%s is not a whole song (%s); it counts as missing", fileName.c_str(),
                    reason.c_str());
        return 0;
    }
    if (preload) engine::AudioEngine::getInstance()->preloadBackgroundMusic(full);
    return 1;
}

int GameData::IsNeedDownLoad(int songId) {
    for (int id : m_downloadSongs) {
        if (id == songId) return isHaveFileData(SongFiles::fileName(songId), false) ? 0 : 1;
    }
    return 0;
}

int GameData::isDownLoaDingSongString(const std::string& fileName) const {
    for (int id : m_downloadSongs) {
        if (fileName == SongFiles::fileName(id)) return 1;
    }
    return 0;
}
