/*
 * Loads the song table from a CSV file into a map by id and answers lookups from it. Loading
 * clears the map first, so a failed load leaves the catalogue empty.
 */
#include "SongCatalogue.h"

#include <cstdlib>

#include "data/GCCsvHelper.h"

bool SongCatalogue::load(const std::string& path) {
    m_songs.clear();
    GCCsvHelper csv;
    if (csv.openAndResolveFile(path.c_str()) != 1) return false;
    for (unsigned int row = 1; row < csv.getRowCount(); ++row) {
        CatalogueSong song;
        auto cell = [&](unsigned int column) { return csv.getData(row, column); };
        auto number = [&](unsigned int column, int fallback) {
            // Only an empty cell gives the fallback; atoi turns other non-numeric text into 0.
            return *cell(column) ? std::atoi(cell(column)) : fallback;
        };
        song.id = number(1, 0);
        song.name = cell(2);
        song.price = number(3, 0);
        if (*cell(5)) song.bpm = static_cast<int>(std::strtod(cell(5), nullptr));
        song.icon = number(6, 1);
        song.author = cell(7);
        song.isDownload = number(9, 0);
        song.isGet = number(10, 0);
        for (int i = 0; i < 3; ++i) song.stars[i] = number(12 + i, song.stars[i]);
        song.type = number(15, 1);
        m_songs.emplace(song.id, song);  // the first row of an id wins, as in the game's lookups
    }
    return true;
}

// The pointer leads into the map, so the next load invalidates it.
const CatalogueSong* SongCatalogue::find(int id) const {
    auto it = m_songs.find(id);
    return it == m_songs.end() ? nullptr : &it->second;
}
