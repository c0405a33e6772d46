/*
 * Rewrites the catalogue text row by row: a song row is split at its commas, its beatmap is loaded
 * to count the blocks, and the row is joined again with the new count. The first failing row ends
 * the work, and `out` then holds only the rows before it, so use it only after a true result.
 * `error` must not be null in either function.
 */
#include "CatalogueTiles.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BeatmapSource.h"
#include "data/BeatmapParser.h"

namespace {

constexpr size_t kTilesColumn = 4;
constexpr size_t kIdColumn = 1;
constexpr size_t kBpmColumn = 5;

// Keeps empty cells: `a,,b` gives three and a trailing comma gives a last empty one, so joining
// with commas restores the row.
std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    size_t at = 0;
    for (size_t comma; (comma = row.find(',', at)) != std::string::npos; at = comma + 1)
        cells.push_back(row.substr(at, comma - at));
    cells.push_back(row.substr(at));
    return cells;
}

}  // namespace

int blockCountOf(const std::string& text, int bpm, std::string* error) {
    if (bpm <= 0) {
        *error = "the tempo must be positive";
        return -1;
    }
    // A source goes through the same Base64 wrapping as the asset, so the loader sees the same bytes.
    std::string asset = text;
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') {
        asset = encodeBeatmapSource(text, error);
        // encodeBeatmapSource has already set `error` here.
        if (asset.empty()) return -1;
    }
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(asset, 30.0f / static_cast<float>(bpm), &ok);
    const int count = static_cast<int>(blocks.size());
    // Released before `ok` is looked at, so both outcomes free the list. A count of 0 with `ok`
    // set is a valid result, not a rejection.
    releaseBlockList(blocks);
    if (!ok) {
        *error = "the loader rejects this beatmap";
        return -1;
    }
    return count;
}

bool fillSongTiles(const std::string& csv, const std::string& songsDir, std::string* out, std::string* error) {
    out->clear();
    size_t at = 0;
    for (int line = 1; at < csv.size(); ++line) {
        size_t end = csv.find('\n', at);
        // A last row without a line feed runs to the end of the text and gets an empty ending, so
        // none is added.
        if (end == std::string::npos) end = csv.size();
        std::string row = csv.substr(at, end - at);
        const std::string ending = csv.substr(end, end < csv.size() ? 1 : 0);
        at = end + 1;
        const bool cr = !row.empty() && row.back() == '\r';
        // Taken off so that it does not stick to the last cell; it is put back on output.
        if (cr) row.pop_back();
        if (line == 1 || row.find_first_not_of(" \t") == std::string::npos) {
            *out += row + (cr ? "\r" : "") + ending;
            continue;
        }
        const std::string where = "catalogue line " + std::to_string(line);
        if (row.find('"') != std::string::npos) {
            *error = where + ": quoted cells are not supported here";
            return false;
        }
        std::vector<std::string> cells = cellsOf(row);
        if (cells.size() <= kBpmColumn) {
            *error = where + ": too few cells";
            return false;
        }
        const std::string& id = cells[kIdColumn];
        std::string text;
        const std::filesystem::path dir(songsDir);
        // The source wins when both files exist.
        if (!readTextFile((dir / (id + ".json")).string(), &text) && !readTextFile((dir / id).string(), &text)) {
            *error = where + ": no beatmap for song " + id + " in " + songsDir;
            return false;
        }
        std::string why;
        // A tempo of 120.5 is cut to 120; an empty or non-numeric cell becomes 0, which
        // blockCountOf rejects.
        const int count = blockCountOf(text, static_cast<int>(std::strtod(cells[kBpmColumn].c_str(), nullptr)), &why);
        if (count < 0) {
            *error = where + ": song " + id + ": " + why;
            return false;
        }
        cells[kTilesColumn] = std::to_string(count);
        std::string joined;
        for (size_t i = 0; i < cells.size(); ++i) joined += (i ? "," : "") + cells[i];
        *out += joined + (cr ? "\r" : "") + ending;
    }
    return true;
}
