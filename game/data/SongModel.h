// One song of the catalogue: what the catalogue file says about it, merged with the player's stored
// progress on it (best score, best stars, best accuracy, full combo, favourite mark). GameData owns the
// records.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class SongModel : public engine::Ref {
public:
    /// A record with the catalogue defaults (autoreleased).
    static SongModel* create();
    ~SongModel() override = default;

    virtual int getSongNum() const { return m_songNum; }
    virtual void setSongNum(int v) { m_songNum = v; }
    virtual int getSongId() const { return m_songId; }
    virtual void setSongId(int v) { m_songId = v; }
    virtual std::string getSongName() const { return m_songName; }
    virtual void setSongName(const std::string& v) { m_songName = v; }
    virtual int getSongVal() const { return m_songVal; }
    virtual void setSongVal(int v) { m_songVal = v; }
    virtual int getSongTiles() const { return m_songTiles; }
    virtual void setSongTiles(int v) { m_songTiles = v; }
    virtual int getSongBpm() const { return m_songBpm; }
    virtual void setSongBpm(int v) { m_songBpm = v; }
    virtual int getSongIcon() const { return m_songIcon; }
    virtual void setSongIcon(int v) { m_songIcon = v; }
    virtual std::string getSongAuthor() const { return m_songAuthor; }
    virtual void setSongAuthor(const std::string& v) { m_songAuthor = v; }
    virtual std::string getSongManufacturer() const { return m_songManufacturer; }
    virtual void setSongManufacturer(const std::string& v) { m_songManufacturer = v; }
    virtual int getSongIsDownload() const { return m_songIsDownload; }
    virtual void setSongIsDownload(int v) { m_songIsDownload = v; }
    virtual int getSongIsGet() const { return m_songIsGet; }
    virtual void setSongIsGet(int v) { m_songIsGet = v; }
    virtual bool getSongIsHot() const { return m_songIsHot; }
    virtual void setSongIsHot(bool v) { m_songIsHot = v; }
    virtual int getSongStar1() const { return m_songStar1; }
    virtual void setSongStar1(int v) { m_songStar1 = v; }
    virtual int getSongStar2() const { return m_songStar2; }
    virtual void setSongStar2(int v) { m_songStar2 = v; }
    virtual int getSongStar3() const { return m_songStar3; }
    virtual void setSongStar3(int v) { m_songStar3 = v; }
    virtual int getSongType() const { return m_songType; }
    virtual void setSongType(int v) { m_songType = v; }
    virtual int getSongBestTiles() const { return m_songBestTiles; }
    virtual void setSongBestTiles(int v) { m_songBestTiles = v; }
    virtual int getSongStar() const { return m_songStar; }
    virtual void setSongStar(int v) { m_songStar = v; }
    virtual bool getSongIsLike() const { return m_songIsLike; }
    virtual void setSongIsLike(bool v) { m_songIsLike = v; }
    /// Best accuracy of a run on the song, in tenths of a per cent (0 to 1000).
    int getSongBestAccuracy() const { return m_songBestAccuracy; }
    void setSongBestAccuracy(int v) { m_songBestAccuracy = v; }
    /// Whether a run ever passed every block of the song without a miss.
    bool getSongFullCombo() const { return m_songFullCombo; }
    void setSongFullCombo(bool v) { m_songFullCombo = v; }

protected:
    // Protected so that outside code goes through create, which pairs new with autorelease; a
    // subclass can still construct itself.
    SongModel() = default;

private:
    int m_songNum = 0;
    int m_songId = 0;
    std::string m_songName;
    int m_songVal = 0;
    int m_songTiles = 0;
    int m_songBpm = 100;
    int m_songIcon = 1;
    std::string m_songAuthor;
    std::string m_songManufacturer;
    int m_songIsDownload = 0;
    int m_songIsGet = 0;
    bool m_songIsHot = false;
    int m_songStar1 = 5;
    int m_songStar2 = 10;
    int m_songStar3 = 15;
    // A row without a category gets 0, which no list tab shows.
    int m_songType = 0;
    int m_songBestTiles = 0;
    int m_songStar = 0;
    bool m_songIsLike = false;
    int m_songBestAccuracy = 0;
    bool m_songFullCombo = false;
};
