// `korvane --import` as a player's command line runs it: a shipped song's audio, imported as the player's
// own, plays through the real program to three stars with its pillars on the song's beats; files that are no
// song are refused and leave the store as it was.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/BeatmapParser.h"
#include "data/MyMusicStore.h"
#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The exit code stays -1 when the shell did not end normally, and lines holds the standard output
// without its line breaks.
struct Outcome {
    int code = -1;
    std::vector<std::string> lines;
};

// The command runs inside the test's directory, so file names in args are relative to it, and the
// shell splits args into several arguments. A hung program is stopped after 60 seconds and shows
// up as a nonzero code, not as a test that never ends.
Outcome korvane(const TempDir& dir, const std::string& args) {
    const std::string command = "cd '" + dir.path() +
                                "' && timeout -k 5 60 '" KORVANE_BINARY_DIR
                                "/korvane' --headless --fixed-step --data-dir data " +
                                args + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string out = TempDir::read(dir / "out.txt");
    // Only text closed by a line break counts: "a\nb" would give just "a".
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        o.lines.push_back(out.substr(at, end - at));
    return o;
}

rapidjson::Document json(const std::string& line) {
    rapidjson::Document doc;
    doc.Parse(line.c_str());
    // An ASSERT cannot be used here because the function returns a value; the line is printed so
    // that a broken output can be read from the failure.
    EXPECT_TRUE(doc.IsObject()) << line;
    return doc;
}

// The store's songs and the files of each: what "unchanged" compares.
std::vector<std::string> storeListing(const TempDir& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a store that does not exist yet gives an empty listing instead of an
    // exception. A folder appears as "900001:dir" and a file with its size, so a change that keeps
    // a file's size is not seen.
    for (auto it = fs::recursive_directory_iterator(dir / "data/mymusic", ec); it != fs::end(it); it.increment(ec))
        names.push_back(fs::relative(it->path(), dir / "data/mymusic").string() + ":" +
                        (it->is_regular_file() ? std::to_string(it->file_size()) : "dir"));
    // Directory iteration has no fixed order, so two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the choice into the same database the program opens under its data directory. The
// instance is destroyed before returning, so this process no longer holds the store when the next
// run starts.
void setDifficulty(const TempDir& dir, int songId, int difficulty) {
    engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
    engine::UserDefault::getInstance()->setIntegerForKey("MyMusicDifficulty" + std::to_string(songId), difficulty);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
}

// Ode to Joy: 100 beats a minute from the first sample, as its beatmap is written.
constexpr int kSong = 20004;
// 60 seconds / 100 beats.
constexpr double kBeatSeconds = 0.6;

}  // namespace

// One directory serves the whole test: the import fills the store, the chart is read back from it,
// two runs play it, and a second import must find the song already there. The steps depend on that
// order.
TEST(ImportProgramTest, AShippedSongImportedAsTheirOwnPlaysToThreeStarsOnItsBeats) {
    TempDir dir("korvane-import");
    fs::copy_file(std::string(KORVANE_BINARY_DIR) + "/assets/cv/" + std::to_string(kSong) + ".mp3", dir / "ode.mp3");
    Outcome o = korvane(dir, "--import ode.mp3");
    ASSERT_EQ(o.code, 0);
    ASSERT_EQ(o.lines.size(), 1u);
    rapidjson::Document line = json(o.lines[0]);
    EXPECT_STREQ(line["file"].GetString(), "ode.mp3");
    const int id = line["song"].GetInt();
    EXPECT_EQ(id, 900001);
    EXPECT_STREQ(line["title"].GetString(), "ode") << "a file without tags is named after itself";
    EXPECT_NEAR(line["bpm"].GetDouble(), 100.0, 2.0);
    EXPECT_NEAR(line["seconds"].GetDouble(), 125.0, 2.0);
    const int pillars = line["pillars"].GetInt();

    // The Normal chart's pillars sit on the song's beats.
    MyMusicStore::Record record;
    ASSERT_TRUE(MyMusicStore::readRecord(dir / "data/mymusic/900001/", record, nullptr));
    bool ok = false;
    // The second argument is half a beat in seconds: at 100 beats a minute, 30 / 100 = 0.3. It
    // uses the tempo the import measured, so an error in that tempo would show as pillars drifting
    // off the beats.
    std::vector<BlockAttribute*> blocks = parseBeatmapText(TempDir::read(dir / "data/mymusic/900001/chart-normal"),
                                                           30.0f / static_cast<float>(record.songBpm), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(static_cast<int>(blocks.size()), pillars);
    std::vector<double> offsets;
    for (const BlockAttribute* b : blocks) {
        const double t = b->getBlockTime();
        // Distance to the nearest beat in either direction: t = 1.25 rounds to beat 2 at 1.2 s and
        // gives 0.05. It can never exceed half a beat, 0.3.
        offsets.push_back(std::abs(t - std::round(t / kBeatSeconds) * kBeatSeconds));
    }
    releaseBlockList(blocks);
    std::sort(offsets.begin(), offsets.end());
    // Pillars spread at random would have a median near 0.15, so 0.015 shows real alignment. The
    // next check lets a tenth of them lie further off than 70 ms.
    EXPECT_LE(offsets[offsets.size() / 2], 0.015) << "median distance to the nearest beat";
    EXPECT_LE(offsets[offsets.size() * 9 / 10], 0.070);
    // About 125 s at 0.6 s a beat makes some 208 beats.
    EXPECT_GT(pillars, 150) << "a pillar on (nearly) every one of the song's beats";

    o = korvane(dir, "--autoplay --play 900001");
    ASSERT_EQ(o.code, 0);
    ASSERT_FALSE(o.lines.empty());
    // The run's result is the last line printed.
    rapidjson::Document run = json(o.lines.back());
    EXPECT_EQ(run["passed"].GetInt(), pillars);
    EXPECT_EQ(run["blocks"].GetInt(), pillars);
    EXPECT_EQ(run["stars"].GetInt(), 3);
    EXPECT_EQ(run["miss"].GetInt(), 0);

    // A person reacting 40 ms late, give or take as much, gets through Easy.
    setDifficulty(dir, id, 0);
    // The seed fixes the noise, so the run gives the same result each time.
    o = korvane(dir, "--autoplay --autoplay-noise 40 --seed 7 --play 900001");
    ASSERT_EQ(o.code, 0);
    run = json(o.lines.back());
    // Easy has its own chart, so the count comes from the record's first entry and not from the
    // Normal count above.
    EXPECT_EQ(run["passed"].GetInt(), record.pillars[0]);
    EXPECT_EQ(run["miss"].GetInt(), 0);

    // The same file again is the same song.
    const std::vector<std::string> before = storeListing(dir);
    o = korvane(dir, "--import ode.mp3");
    EXPECT_EQ(o.code, 0);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_EQ(json(o.lines[0])["song"].GetInt(), id);
    EXPECT_EQ(storeListing(dir), before);
}

TEST(ImportProgramTest, FilesThatAreNoSongGiveAnErrorLineAndLeaveTheStoreAsItWas) {
    TempDir dir("korvane-import");
    const std::string mp3 =
        TempDir::read(std::string(KORVANE_BINARY_DIR) + "/assets/cv/" + std::to_string(kSong) + ".mp3");
    // Starts as a real song but breaks off after a third of its bytes.
    dir.write("cut.mp3", mp3.substr(0, mp3.size() / 3));
    dir.write("notes.txt", "a shopping list, not a song\n");
    // Thirty seconds of digital silence, made by the sox command, which must be installed for this
    // test.
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 2 -b 16 '" + (dir / "quiet.wav") + "' trim 0 30").c_str()), 0);
    dir.write("short.mp3", mp3.substr(0, 5000));
    fs::copy_file(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/audio/tone.flac", dir / "tone.flac");
    // A song stored before: it must come through the refusals untouched.
    dir.write("song.mp3", mp3);
    // With one song already stored the listing is not empty, so a refusal that wiped or altered
    // the store would show as well as one that added to it.
    ASSERT_EQ(korvane(dir, "--import song.mp3").code, 0);
    const std::vector<std::string> before = storeListing(dir);

    // All six go into one command: a refused file must not stop those after it, and the lines come
    // in the order of the arguments.
    const Outcome o = korvane(dir, "--import notes.txt cut.mp3 quiet.wav short.mp3 tone.flac missing.ogg");
    EXPECT_EQ(o.code, 1);
    ASSERT_EQ(o.lines.size(), 6u);
    const char* files[] = {"notes.txt", "cut.mp3", "quiet.wav", "short.mp3", "tone.flac", "missing.ogg"};
    for (size_t i = 0; i < 6; ++i) {
        rapidjson::Document line = json(o.lines[i]);
        EXPECT_STREQ(line["file"].GetString(), files[i]);
        EXPECT_FALSE(line.HasMember("song")) << o.lines[i];
        // HasMember is asked first because rapidjson asserts when a missing member is read.
        EXPECT_TRUE(line.HasMember("error") && line["error"].GetStringLength() > 0) << o.lines[i];
    }
    // Only these two messages are fixed word for word; the other refusals just need some text.
    EXPECT_STREQ(json(o.lines[0])["error"].GetString(), "not an audio file");
    EXPECT_STREQ(json(o.lines[2])["error"].GetString(), "the song is silent");
    EXPECT_EQ(storeListing(dir), before);
}
