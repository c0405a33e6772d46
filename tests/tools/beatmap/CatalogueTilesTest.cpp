// The catalogue's SongTiles is the number of blocks the game's loader builds from each song's beatmap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BeatmapSource.h"
#include "CatalogueTiles.h"
#include "SongCatalogue.h"
#include "tests/engine/TempDir.h"

namespace {

// SongTiles is the fifth column, after num, id, name and price, and the line ends in CRLF, which
// the filled output must still have.
const std::string kHeader =
    "SongNum,SongId,SongName,SongVal,SongTiles,SongBpm,SongIcon,SongAuthor,SongManufacturer,SongIsDownload,"
    "SongIsGet,SongIsHot,SongStar1,SongStar2,SongStar3,SongType\r\n";

// A songs folder holding the fixture beatmap as song 7.
class SongsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is named after the SongId, the row's second cell, and copy_file throws if the
        // fixture can't be copied.
        std::filesystem::copy_file(std::string(KORVANE_FIXTURE_DIR) + "/small.json", dir + "/7.json");
    }
    // Must stay declared above dir: members initialise in declaration order, and dir takes its
    // value from this object.
    TempDir scratch{"korvane-catalogue-songs"};
    const std::string dir = scratch.path();
};

TEST_F(SongsFolder, FillsTheColumnFromTheLoadersCountAndKeepsTheRest) {
    // small.json merges to four blocks although its main track holds three notes.
    const std::string rows = "1,7,Small merged,0,99,120.9,1,Test,Test,0,0,1,5,10,15,1\r\n";
    std::string out, error;
    ASSERT_TRUE(fillSongTiles(kHeader + rows, dir, &out, &error)) << error;
    // Comparing the whole text catches any other change too: only 99 becomes 4, while 120.9 keeps
    // its decimals.
    EXPECT_EQ(out, kHeader + "1,7,Small merged,0,4,120.9,1,Test,Test,0,0,1,5,10,15,1\r\n");
}

TEST_F(SongsFolder, RefusesRowsItCannotCount) {
    const char* bad[] = {
        "1,8,No beatmap,0,0,120,1,T,T,0,0,1,5,10,15,1\n",        // there is no song 8
        "1,7,\"Quoted, name\",0,0,120,1,T,T,0,0,1,5,10,15,1\n",  // would shift every column
        "1,7,Short\n",                                           // no tempo
        "1,7,No tempo,0,0,0,1,T,T,0,0,1,5,10,15,1\n",
    };
    for (const char* row : bad) {
        // Fresh strings for each row, so a message left by an earlier row can't satisfy the check
        // below.
        std::string out, error;
        EXPECT_FALSE(fillSongTiles(kHeader + row, dir, &out, &error)) << row;
        EXPECT_FALSE(error.empty()) << row;
    }
}

TEST(CatalogueTiles, TheBuiltCatalogueAgreesWithEveryBuiltBeatmap) {
    SongCatalogue catalogue;
    const std::string path = std::string(KORVANE_ASSET_DIR) + "/data/song_list.csv";
    ASSERT_TRUE(catalogue.load(path));
    std::ifstream in(path);
    std::string line;
    // Drops the header, whose SongId cell would make std::stoi throw.
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string num, id, name, price, tiles;
        // A plain split at commas, so a quoted comma in a name would put the price into tiles.
        std::getline(cells, num, ',');
        std::getline(cells, id, ',');
        std::getline(cells, name, ',');
        std::getline(cells, price, ',');
        std::getline(cells, tiles, ',');
        const CatalogueSong* song = catalogue.find(std::stoi(id));
        ASSERT_NE(song, nullptr) << id;
        std::string asset, error;
        ASSERT_TRUE(readTextFile(std::string(KORVANE_ASSET_DIR) + "/cvsong/" + id, &asset)) << id;
        // The expected count is the file's own cell, while the tempo comes from the loaded
        // catalogue.
        EXPECT_EQ(std::stoi(tiles), blockCountOf(asset, song->bpm, &error)) << "song " << id << " " << error;
        ++rows;
    }
    // Without this, a catalogue with no rows would pass with nothing compared.
    EXPECT_GT(rows, 20);
}

}  // namespace
