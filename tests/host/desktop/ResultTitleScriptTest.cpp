// The result of the catalogue's longest title through the real program, headless on the fixed step, in
// the languages of the review: the song is started from the favourites tab, the run lost at once, both
// revivals declined, and the result's title must lie inside the visible area.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

namespace {

constexpr int kSong = 20017;  // "In the Hall of the Mountain King"

// A returning player who owns the song, has its audio and likes nothing else, in `language`.
void prepare(const TempDir& dir, int language) {
    engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey("mFirstGame", false);
    store->setIntegerForKey("game_lang", language);
    store->setIntegerForKey("mSongIsLike" + std::to_string(kSong), 1);
    store->setBoolForKey("NewSongUnlock" + std::to_string(kSong), true);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
    std::filesystem::create_directories(dir / "data/mp3");
    std::filesystem::copy_file(std::string(KORVANE_BINARY_DIR) + "/cdn/songs/20017.mp3", dir / "data/mp3/20017.mp3");
}

std::string run(const TempDir& dir, const std::string& script) {
    dir.write("run.script", script + "quit\n");
    const std::string command = "cd '" + dir.path() +
                                "' && KORVANE_ADS_MODE=instant timeout -k 5 120 '" KORVANE_BINARY_DIR
                                "/korvane' --headless --fixed-step --seed 7 --data-dir data --script run.script "
                                "> out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << TempDir::read(dir / "err.txt");
    return TempDir::read(dir / "out.txt");
}

struct Box {
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;
};

// The dumped node named `name`: "... \"name\" tag=T at=(X,Y) size=WxH [text=\"...\"]".
bool find(const std::string& dump, const std::string& name, Box& box) {
    const size_t at = dump.find("\"" + name + "\" tag=");
    if (at == std::string::npos) return false;
    const std::string line = dump.substr(at, dump.find('\n', at) - at);
    if (std::sscanf(line.c_str() + line.find("at=("), "at=(%f,%f) size=%fx%f", &box.x, &box.y, &box.width,
                    &box.height) != 4)
        return false;
    const size_t text = line.find("text=\"");
    if (text != std::string::npos) box.text = line.substr(text + 6, line.rfind('"') - text - 6);
    return true;
}

TEST(ResultTitleScript, TheLongestTitleFitsTheVisibleAreaInTheReviewLanguages) {
    // Where the favourites tab's only row has its play button, left to right; mirrored in Arabic.
    Box start;
    {
        TempDir probe;
        prepare(probe, 0);
        const std::string dump = run(probe, "wait 3\ntap mSongLayer/mSongsTypeNode/Like\nwait 0.3\ndump-tree\n");
        ASSERT_TRUE(find(dump, "Start", start)) << dump;
    }
    const struct {
        const char* name;
        int code;
        bool rightToLeft;
    } languages[] = {{"english", 0, false}, {"arabic", 12, true}, {"japanese", 9, false},
                     {"korean", 8, false},  {"thai", 22, false},  {"german", 4, false}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        TempDir dir;
        prepare(dir, language.code);
        const float x = language.rightToLeft ? 720 - start.x : start.x;
        // The first touch starts the run off the middle: the first block is missed; Escape declines the
        // revival and the last chance; the result comes after the interstitial.
        const std::string dump = run(dir, "wait 3\ntap mSongLayer/mSongsTypeNode/Like\nwait 0.3\ntap " +
                                              std::to_string(x) + "," + std::to_string(start.y) +
                                              "\nwait 2\ntap 360,300\nwait 8\nkey escape\nwait 2.5\nkey escape\n"
                                              "wait-for mGameOver/overPrompt/sNode/songName 30\nwait 1\ndump-tree\n");
        Box title;
        ASSERT_TRUE(find(dump, "songName", title)) << "no result";
        EXPECT_FALSE(title.text.empty());
        EXPECT_GE(title.x - title.width / 2, 0.0f) << title.text;
        EXPECT_LE(title.x + title.width / 2, 720.0f) << title.text;
    }
}

}  // namespace
