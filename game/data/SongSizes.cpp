/*
 * Reads the size table on the first lookup and answers later ones from memory.
 */
#include "data/SongSizes.h"

#include <cstdlib>

#include "data/GCCsvHelper.h"
#include "engine/base/Log.h"

namespace {
constexpr const char* kTable = "data/song_sizes.csv";
}

long long SongSizes::bytesOf(int songId) {
    if (!m_loaded) load();
    auto it = m_bytes.find(songId);
    return it == m_bytes.end() ? 0 : it->second;
}

void SongSizes::load() {
    // Set before opening, so a failed read is neither retried nor logged again.
    m_loaded = true;
    GCCsvHelper csv;
    if (csv.openAndResolveFile(kTable) != 1) {
        engine::log("data/SongSizes: no %s; the song rows show no download sizes", kTable);
        return;
    }
    // Row 0 holds the column names.
    for (unsigned int row = 1; row < csv.getRowCount(); ++row) {
        char* end = nullptr;
        const long id = std::strtol(csv.getData(row, 0), &end, 10);
        // Text after the number, or an empty cell (read as 0), skips the row silently.
        if (*end != '\0' || id <= 0) continue;
        const long long bytes = std::strtoll(csv.getData(row, 1), &end, 10);
        if (*end != '\0' || bytes <= 0) {
            engine::log("data/SongSizes: %s row %u has no size; ignored", kTable, row + 1);
            continue;
        }
        // A repeated id keeps its last valid size.
        m_bytes[static_cast<int>(id)] = bytes;
    }
}
