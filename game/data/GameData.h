// The game's central object: the song catalogue and the current song, the beat-event lists of the
// beatmaps, the player's stored progress (gold, first game, sound switch, per-song bests and marks), the
// player's volumes and audio offset, and the shared services of the screens (background, effects, ads, the
// rewarded-video guard and its result code, questions about downloaded song audio).
//
// One per process, created on first use (getInstance() reads the settings store and the catalogue);
// tests destroy and recreate it with destroyInstance(). It owns its song records and block records.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/SongSizes.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

class BlockAttribute;
class SongModel;

namespace engine {
class Node;
}

class GameData : public engine::Ref {
public:
    static constexpr int kListTabs = 6;
    static constexpr float kNoListOffset = 99999.0f;

    static GameData* getInstance();
    /// The instance if it exists, without creating one.
    static GameData* peekInstance();
    /// Forgets the instance (tests); the next getInstance() reads the store and the catalogue again.
    static void destroyInstance();
    ~GameData() override;

    virtual bool getIsVoiceEnable() const { return m_isVoiceEnable; }
    /// Stores "IsVoiceEnable": the player's choice holds at the next start too.
    virtual void setIsVoiceEnable(bool enabled);

    // -- player state ---------------------------------------------------------------------------------
    void initKey();
    /// Clamped to 0 to 999999.
    int getGoldNum();
    /// Clamps and stores "Gold"; the caller posts "UpdateGold".
    void setGoldNum(int gold);
    int getFirstGame() const { return m_firstGame ? 1 : 0; }
    void setFirstGame(int first);

    // -- the player's sound settings ------------------------------------------------------------------
    // A value the configuration sets (a flag, the file) holds from the start of this run without being
    // stored; otherwise the stored choice, else the default. A setter applies the value at once and stores
    // it (clamped to the configuration key's range).
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
    static constexpr const char* kAudioOffsetKey = "AudioOffsetMs";
    /// 0 to 100 (default 100), over every music volume the game sets.
    int getMusicVolume() const { return m_musicVolume; }
    /// Without `store` the volume is heard but not kept (a slider on its way).
    void setMusicVolume(int volume, bool store = true);
    /// 0 to 100 (default 100), over every effect the game plays.
    int getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(int volume, bool store = true);
    /// How much later than played the music reaches the player's ears, -1000 to 1000 ms (default 0).
    int getAudioOffsetMs() const { return m_audioOffsetMs; }
    void setAudioOffsetMs(int milliseconds);

    // -- catalogue ------------------------------------------------------------------------------------
    int getSongCount() const { return static_cast<int>(m_songs.size()); }
    /// The first of getSongCount() records; valid while this object lives.
    SongModel** getSongList() { return m_songs.data(); }
    /// The first record with that id, or nullptr.
    SongModel* getSongByID(int id) const;
    /// The record after the first one with that id (the first record after the last); nullptr when none has it.
    SongModel* getNextSongByID(int id) const;
    void setCurSong(int id) { m_curSong = id; }
    int getCurSong() const { return m_curSong; }
    /// The song list's selected tab.
    void setSongType(int tab) { m_songType = tab; }
    /// The stored tab when it lies in 0 to 5; otherwise resets it to 0.
    int getSongType();
    /// Ids, in table order, of the songs whose SongIsDownload equals `flag`.
    std::vector<int> getHaveSongs(int flag) const;
    /// Adds a record to the table (retaining it) and reads its stored progress as the catalogue's songs'
    /// are: the imported songs join the table this way.
    void addSong(SongModel* song);
    /// Takes the record with that id out of the table, with its loaded beatmap.
    void removeSong(int id);
    /// The song list's saved vertical offset of a tab (kNoListOffset when none is saved).
    float getSongListOffset(int tab) const;
    void setSongListOffset(int tab, float offset);

    // -- beatmaps -------------------------------------------------------------------------------------
    /// The beat events of the beatmap, loaded on first use. The records stay valid until the key is
    /// loaded or set again; keep a reference to use them past that.
    std::vector<BlockAttribute*> getBlockAttributeMap(const std::string& key);
    /// Parses "cvsong/<key>" afresh at the current song's tempo and stores the result, except when the
    /// current song is not in the catalogue or the file does not parse.
    std::vector<BlockAttribute*> loadSong(const std::string& key);
    /// Stores the list (retaining its records), replacing what was there.
    void setBlockAttributeMap(const std::string& key, const std::vector<BlockAttribute*>& blocks);
    static int ConvertDurationType(char letter);
    /// Forgets the loaded beatmap of `key`, so the next run reads it again (an imported song's difficulty
    /// changed).
    void forgetBeatmap(const std::string& key);

    // -- services -------------------------------------------------------------------------------------
    void addBg(engine::Node* node, bool onlyBackground);
    /// Hides the pictures addBg put on node while something opaque covers them all (the run), and lets
    /// their textures go meanwhile; uncovered, they show (decoded again) as they were.
    void setBgCovered(engine::Node* node, bool covered);
    /// The effect's id, or -1 when sound effects are off.
    int playEffect(const char* path, bool loop = false);
    void setBannterAdsVisible(bool visible);
    /// At most every third game over shows a ready interstitial before `done`; otherwise `done` runs now.
    void showInterstitialAd(std::function<void()> done);
    void showVideo(const std::string& placement);
    void setVideoCallbackNum(int number, bool flag);
    int getVideoCallbackNum() const { return m_videoCallbackNum; }
    /// Puts up the 10-second full-screen touch guard of a video request; 0 while one is already up.
    int addVideoMc();
    void removeVideoMc();
    void onVideoMc(engine::Ref*) {}
    int IsNeedDownLoad(int songId);
    /// The download sizes of the CDN's songs.
    SongSizes& getSongSizes() { return m_songSizes; }
    /// Whether the writable folder's "mp3/<fileName>" is a whole song (the check a download passes); with
    /// `preload` it is also preloaded as music.
    int isHaveFileData(const std::string& fileName, bool preload);
    int isDownLoaDingSongString(const std::string& fileName) const;
    engine::Size getRecordSize(engine::Ref*, const engine::Size& size) const { return size; }

    int getInterstitialCount() const { return m_interstitialCount; }

private:
    GameData() = default;
    void loadCatalogue();
    void applyColumn(SongModel* song, unsigned int column, const char* cell);
    void readProgress(SongModel* song);
    void releaseBlocks(const std::string& key);
    void readSoundSettings();
    void applyVolumes() const;

    std::map<std::string, std::vector<BlockAttribute*>> m_blocks;  // one reference per record
    int m_curSong = 20004;
    int m_gold = 0;
    bool m_videoOverlayAllowed = true;
    int m_videoCallbackNum = -1;
    std::vector<int> m_builtInSongs;
    std::vector<int> m_downloadSongs;
    int m_builtInSongCount = 0;
    int m_downloadSongCount = 0;
    bool m_firstGame = true;
    int m_songType = 0;
    bool m_isVoiceEnable = true;
    int m_musicVolume = 100;
    int m_effectsVolume = 100;
    int m_audioOffsetMs = 0;
    // Grows past the catalogue's nominal 200 rows rather than refusing songs.
    std::vector<SongModel*> m_songs;  // retained
    float m_listOffsets[kListTabs] = {kNoListOffset, kNoListOffset, kNoListOffset,
                                      kNoListOffset, kNoListOffset, kNoListOffset};
    int m_interstitialCount = 0;
    SongSizes m_songSizes;
};
