// Every song of the catalogue, played by autoplay through the real executable
// on the fixed step: every block passed, three stars, every diamond the song
// carries, one JSON line and exit 0.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/SongModel.h"
#include "tests/support/GameTestFixture.h"
#include "tests/tools/song-cdn/CdnProcess.h"

namespace {

// One song takes 1 to 2 s under AddressSanitizer; a minute means it hangs.
constexpr int kRunTimeoutSeconds = 60;

struct Played {
    int exitCode = -1;
    std::string line;  // the JSON line, if one came
};

Played play(int songId, const std::string& dataDir, const std::string& cdnBase) {
    // A hung run is killed so the batch, and CI, go on; it shows as a failed exit. Downloadable songs
    // come from the local song CDN first.
    const std::string command = "KORVANE_CDN_BASE=" + cdnBase + " KORVANE_TIME_SERVICE_URL=" + cdnBase +
                                "rest/api3.do?api=mtop.common.getTimestamp timeout -k 5 " +
                                std::to_string(kRunTimeoutSeconds) + " " + std::string(KORVANE_BINARY_DIR) +
                                "/korvane --headless --fixed-step --autoplay --play " + std::to_string(songId) +
                                " --data-dir " + dataDir + std::to_string(songId) + " 2>/dev/null";
    Played played;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return played;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string text(buffer);
        if (text.rfind("{\"passed\":", 0) == 0) played.line = text.substr(0, text.find('\n'));
    }
    int status = pclose(pipe);
    played.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return played;
}

int field(const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 3));
}

class PlayModeTest : public GameTestFixture {};

TEST_F(PlayModeTest, AutoplayClearsEverySongOfTheCatalogue) {
    korvane_test::CdnProcess cdn({"--root", std::string(KORVANE_BINARY_DIR) + "/cdn/songs"});
    ASSERT_NE(cdn.port(), 0);
    GameData* data = GameData::getInstance();
    ASSERT_GT(data->getSongCount(), 0);
    struct Song {
        int id;
        bool longMode;
        std::future<Played> run;
    };
    std::vector<Song> songs;
    for (int i = 0; i < data->getSongCount(); ++i) {
        SongModel* song = data->getSongList()[i];
        songs.push_back({song->getSongId(), song->getSongType() == 5, {}});
    }
    // A few at a time: each run is one process on one core.
    const size_t batch = 6;
    for (size_t start = 0; start < songs.size(); start += batch) {
        const size_t end = std::min(songs.size(), start + batch);
        for (size_t i = start; i < end; ++i)
            songs[i].run = std::async(std::launch::async, play, songs[i].id, dataDir(), cdn.base());
        for (size_t i = start; i < end; ++i) {
            Song& s = songs[i];
            Played p = s.run.get();
            SCOPED_TRACE("song " + std::to_string(s.id) + ": " + p.line);
            EXPECT_EQ(p.exitCode, 0);
            ASSERT_FALSE(p.line.empty());
            EXPECT_EQ(field(p.line, "song"), s.id);
            EXPECT_GT(field(p.line, "blocks"), 0);
            EXPECT_EQ(field(p.line, "passed"), field(p.line, "blocks"));
            EXPECT_EQ(field(p.line, "stars"), 3);
            EXPECT_EQ(field(p.line, "diamonds"), s.longMode ? 0 : 5);
        }
    }
}

}  // namespace
