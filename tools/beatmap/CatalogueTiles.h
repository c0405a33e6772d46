// Fills the catalogue's SongTiles column from the beatmaps: the number of blocks the game's own loader
// builds for each song, so the column cannot drift from what a run actually counts.
#pragma once

#include <string>

/// Rewrites the SongTiles cell (column 4) of every row of `csv`, reading "<id>.json" (a source) or "<id>"
/// (an asset) from `songsDir` at the row's tempo; everything else, line endings included, stays as it is.
/// False with `error` set when a row is malformed or its beatmap is missing or rejected by the loader.
bool fillSongTiles(const std::string& csv, const std::string& songsDir, std::string* out, std::string* error);

/// The number of blocks the game's loader builds from a beatmap source or asset at `bpm`; -1 when it is
/// rejected (`error` says why).
int blockCountOf(const std::string& text, int bpm, std::string* error);
