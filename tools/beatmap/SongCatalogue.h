// The song catalogue as the tools need it (tempo, type, where the audio goes), read with the game's own
// CSV reader and column rules.
#pragma once

#include <map>
#include <string>

struct CatalogueSong {
    int id = 0;
    std::string name;
    std::string author;
    int price = 0;
    int bpm = 100;
    int icon = 1;
    int isDownload = 0;
    int isGet = 0;
    int stars[3] = {5, 10, 15};
    int type = 1;
};

class SongCatalogue {
public:
    /// Reads the catalogue file; false when it cannot be read.
    bool load(const std::string& path);
    const CatalogueSong* find(int id) const;
    const std::map<int, CatalogueSong>& songs() const { return m_songs; }

private:
    std::map<int, CatalogueSong> m_songs;
};
