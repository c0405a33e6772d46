// Every song of the catalogue, played by autoplay through the real executable
// on the fixed step: every block passed, three stars, every diamond the song
// carries, one JSON line and exit 0.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/SongModel.h"
#include "data/TextCoding.h"
#include "host/desktop/PlayMode.h"
#include "tests/support/CdnProcess.h"
#include "tests/support/GameTestFixture.h"

namespace {

// One song takes 1 to 2 s under AddressSanitizer; a minute means it hangs.
constexpr int kRunTimeoutSeconds = 60;

// The initial values also stand for a run that could not be started: no exit code and no line.
struct Played {
    int exitCode = -1;
    std::string line;  // the JSON line, if one came
};

// Plays one song in its own process. The catalogue test calls this from several threads at once,
// which works because each song gets a data folder ending in its id and each call has its own pipe
// and buffer.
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
        // rfind with position 0 is a "starts with" test. Other output is skipped, and so is an
        // {"error": line, which leaves the line empty for the caller to notice.
        if (text.rfind("{\"passed\":", 0) == 0) played.line = text.substr(0, text.find('\n'));
    }
    // pclose waits for the command to end and returns its wait status, so the exit code is known
    // only after all output has been read.
    int status = pclose(pipe);
    played.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return played;
}

// Reads the whole number after "name": or gives -1 if the field is absent. The 3 covers two quotes
// and the colon: in {"song":20008} the match is at 1, the name has 4 characters, and the number
// starts at 1 + 4 + 3 = 8.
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
    // Declared after cdn and so destroyed before it: if an assertion leaves the test early, the
    // futures from std::async wait in their destructors for the runs still going, while cdn still
    // exists.
    std::vector<Song> songs;
    for (int i = 0; i < data->getSongCount(); ++i) {
        SongModel* song = data->getSongList()[i];
        // Songs of type 5 carry no diamonds, so their expected count below is 0 instead of 5. The
        // future stays empty until the song's batch starts.
        songs.push_back({song->getSongId(), song->getSongType() == 5, {}});
    }
    // A few at a time: each run is one process on one core.
    const size_t batch = 6;
    for (size_t start = 0; start < songs.size(); start += batch) {
        // Keeps the last batch inside the list: 14 songs would run as 0 to 5, 6 to 11 and 12 to
        // 13.
        const size_t end = std::min(songs.size(), start + batch);
        // The whole batch is started before the first get() below. launch::async forces a thread
        // for each run; a deferred one would start only at its get(), making the songs run one
        // after another.
        for (size_t i = start; i < end; ++i)
            songs[i].run = std::async(std::launch::async, play, songs[i].id, dataDir(), cdn.base());
        for (size_t i = start; i < end; ++i) {
            Song& s = songs[i];
            Played p = s.run.get();
            SCOPED_TRACE("song " + std::to_string(s.id) + ": " + p.line);
            EXPECT_EQ(p.exitCode, 0);
            ASSERT_FALSE(p.line.empty());
            EXPECT_EQ(field(p.line, "song"), s.id);
            // Also guards the next check: if both fields were absent, -1 would equal -1 and pass.
            EXPECT_GT(field(p.line, "blocks"), 0);
            EXPECT_EQ(field(p.line, "passed"), field(p.line, "blocks"));
            EXPECT_EQ(field(p.line, "stars"), 3);
            EXPECT_EQ(field(p.line, "diamonds"), s.longMode ? 0 : 5);
        }
    }
}

}  // namespace

namespace {

struct Refused {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program (by default with --play SONG) on a copy of the asset tree whose beatmap for the song is
// `beatmap` (none when `missing`); every other file is the real one. `flags` go before the arguments.
Refused playWithBeatmap(const std::string& dir, int songId, bool missing, const std::string& beatmap,
                        const std::string& flags = "--fixed-step", std::string args = "") {
    if (args.empty()) args = "--play " + std::to_string(songId);
    const std::string assets = dir + "assets";
    const std::string real = std::string(KORVANE_BINARY_DIR) + "/assets";
    std::string setup = "mkdir -p '" + assets + "/cvsong' && for f in '" + real +
                        "'/*; do [ \"$(basename \"$f\")\" = cvsong ] || ln -s \"$f\" '" + assets +
                        "/'; done && for f in '" + real + "'/cvsong/*; do ln -s \"$f\" '" + assets +
                        "/cvsong/'; done && rm -f '" + assets + "/cvsong/" + std::to_string(songId) + "'";
    if (std::system(setup.c_str()) != 0) return {};
    if (!missing) {
        FILE* f = std::fopen((assets + "/cvsong/" + std::to_string(songId)).c_str(), "w");
        std::fputs(beatmap.c_str(), f);
        std::fclose(f);
    }
    const std::string command = "timeout -k 5 60 '" + std::string(KORVANE_BINARY_DIR) + "/korvane' --headless " +
                                flags + " --assets '" + assets + "' --data-dir '" + dir + "data' " + args + " > '" +
                                dir + "out' 2> '" + dir + "err'";
    Refused r;
    int status = std::system(command.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& path) {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    };
    r.out = slurp(dir + "out");
    r.err = slurp(dir + "err");
    return r;
}

TEST_F(PlayModeTest, ASongThatCannotBePlayedSaysSoAndFails) {
    struct Case {
        const char* what;
        bool missing;
        std::string beatmap;
        const char* logged;
    } cases[] = {
        {"missing", true, "", "cvsong/20008 is missing"},
        {"unreadable", false, "bm90IGpzb24=", "cvsong/20008 cannot be read"},    // "not json"
        {"empty", false, "eyJjaGFwdGVycyI6W119", "cvsong/20008 has no events"},  // {"chapters":[]}
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own (case0/, case1/, case2/), so the links and saved data
        // of one never meet the next.
        Refused r = playWithBeatmap(dataDir() + "case" + std::to_string(n++) + "/", 20008, c.missing, c.beatmap);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        // Stdout carries the same line whatever the cause; only the log on stderr tells the three
        // cases apart. The exit code is 1, while a song not in the catalogue gives 2.
        EXPECT_EQ(r.out, "{\"error\":\"cvsong/20008 has no playable beatmap\",\"song\":20008}\n");
        EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err;
    }
}

// A slow device, made on any machine by the frame cap: at 12 frames a second a real-time run with sound
// keeps its clock within a frame of the music and autoplay passes every pillar, also pairs of beats
// closer than one frame (M, 75 ms at this tempo), which one frame often lands on together.
TEST_F(PlayModeTest, AtTwelveFramesASecondTheRunKeepsTimeWithTheMusic) {
    // Song 20004 (100 beats a minute, 0.3 s a unit) cut to ten seconds of rhythms: a bar of 2.4 s, then a
    // long rest before a pillar far to the side. The splash alone takes 100 frames.
    std::string periods;
    for (int bar = 0; bar < 4; ++bar) {
        const char* main = bar == 2 ? "g1[I],empty[I]" : "c1[J],d1[K],e1[L],f1[L],g1[K],a1[M],b1[M],c2[L],d2[J]";
        periods += std::string(bar ? "," : "") + "{\"second\":\"\",\"main\":\"" + main + "\"}";
    }
    const std::string json = "{\"chapters\":[{\"periods\":[" + periods + "]}]}";
    const std::string beatmap =
        tulmSaveData(reinterpret_cast<const unsigned char*>(json.data()), static_cast<unsigned int>(json.size()));
    Refused r = playWithBeatmap(dataDir() + "slow/", 20004, false, beatmap, "--autoplay --max-fps 12");
    SCOPED_TRACE(r.out + r.err);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(field(r.out, "blocks"), 3 * 9 + 1);
    EXPECT_EQ(field(r.out, "passed"), field(r.out, "blocks"));
    const size_t at = r.out.find("\"av_drift_ms\":");
    ASSERT_NE(at, std::string::npos) << "a run with sound measures its drift";
    EXPECT_LE(std::stod(r.out.substr(at + 14)), 1000.0 / 12) << "within one frame of the music";
}

// A new player's first run starts from the splash without --play: with nothing to play it is the same clear
// error, not a run that "succeeds" and leaves autoplay working the song list.
TEST_F(PlayModeTest, ANewPlayersFirstRunThatCannotBePlayedSaysSoAndFails) {
    const std::string dir = dataDir() + "first/";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "run.script") << "wait 30\nquit\n";
    Refused r = playWithBeatmap(dir, 20004, false, "bm90IGpzb24=", "--fixed-step",
                                "--autoplay --script '" + dir + "run.script'");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("first run, song 20004: cvsong/20004 has no playable beatmap"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(PlayModeFormat, ResultLineCarriesTheLandingsAndTheDriftOnlyWhenMeasured) {
    PlayScene::Result r;
    r.passed = 3;
    r.blocks = 4;
    r.stars = 1;
    r.perfect = 2;
    r.good = 1;
    r.miss = 1;
    r.streak = 2;
    r.songId = 20004;
    EXPECT_EQ(PlayMode::formatResult(r),
              "{\"passed\":3,\"blocks\":4,\"stars\":1,\"diamonds\":0,\"perfect\":2,\"good\":1,\"miss\":1,"
              "\"streak\":2,\"song\":20004}");
    r.avDriftMs = 1.26f;
    EXPECT_EQ(PlayMode::formatResult(r),
              "{\"passed\":3,\"blocks\":4,\"stars\":1,\"diamonds\":0,\"perfect\":2,\"good\":1,\"miss\":1,"
              "\"streak\":2,\"av_drift_ms\":1.3,\"song\":20004}");
    EXPECT_EQ(PlayMode::formatError("a \"quoted\" name", 7), "{\"error\":\"a \\\"quoted\\\" name\",\"song\":7}");
}

}  // namespace
