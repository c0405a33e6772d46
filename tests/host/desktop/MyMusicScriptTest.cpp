// My music through the real program, headless: "Add music" asks the configured chooser, whose answer opens
// the import panel, or with none brings the hint; a file dropped on the window opens the panel too; Escape
// closes it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

// One launch; `live` runs in real time, for the chooser's thread (a fixed step would outrun it).
Outcome korvane(const TempDir& dir, const std::string& script, const std::string& chooser, bool live = false) {
    dir.write("run.script", script + "quit\n");
    std::string command = "cd '" + dir.path() + "' && KORVANE_MUSIC_CHOOSER='" + chooser +
                          "' timeout -k 5 120 '" KORVANE_BINARY_DIR "/korvane' --headless " +
                          (live ? "" : "--fixed-step ") +
                          "--seed 7 --data-dir data --script run.script > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = TempDir::read(dir / "out.txt");
    run.err = TempDir::read(dir / "err.txt");
    return run;
}

// Where the dump puts a node: "NAME" ... at=(X,Y) as "X,Y".
std::string placeOf(const std::string& dump, const std::string& name) {
    size_t at = dump.find("\"" + name + "\"");
    if (at == std::string::npos) return "";
    at = dump.find("at=(", at);
    size_t end = dump.find(')', at);
    return at == std::string::npos || end == std::string::npos ? "" : dump.substr(at + 4, end - at - 4);
}

const char* kOpenTab =
    "wait-for mSongLayer/mSongsTypeNode/MyMusic 10\ntap mSongLayer/mSongsTypeNode/MyMusic\nwait 0.5\n";

}  // namespace

TEST(MyMusicScript, AddAsksTheChooserAndADroppedFileImportsTooEscapeCloses) {
    TempDir dir;
    // A player who has had a first run: the game opens on the song list.
    engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
    engine::UserDefault::getInstance()->setBoolForKey("mFirstGame", false);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
    const std::string song = dir.write("My Song.ogg", "not really a song");
    const std::string chooser = dir.write("chooser", "#!/bin/sh\necho '" + song + "'\n");
    chmod(chooser.c_str(), 0755);

    Outcome probe = korvane(dir, std::string(kOpenTab) + "dump-tree\n", "none");
    ASSERT_EQ(probe.code, 0) << probe.err;
    const std::string add = placeOf(probe.out, "mAddRow");
    ASSERT_FALSE(add.empty()) << "the tab's first row is Add music";

    Outcome chosen =
        korvane(dir, std::string(kOpenTab) + "tap " + add + "\nwait-for mImportPanel 10\ndump-tree\n", chooser, true);
    ASSERT_EQ(chosen.code, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("text=\"My Song.ogg\""), std::string::npos) << "the panel names the chosen file";

    // With no chooser, Add music tells the player to drop a file instead; a drop opens the panel, Escape closes it.
    Outcome none =
        korvane(dir,
                std::string(kOpenTab) + "tap " + add + "\nwait 0.3\ndump-tree\nwait 3\ndrop " +
                    dir.write("dropped.wav", "RIFF") + "\nwait-for mImportPanel 5\nkey escape\nwait 0.5\ndump-tree\n",
                "none");
    ASSERT_EQ(none.code, 0) << none.err;
    const size_t second = none.out.find("HomeScene", none.out.find("HomeScene") + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(none.out.substr(0, second).find("Drag a music file onto the window"), std::string::npos);
    EXPECT_EQ(none.out.find("mImportPanel", second), std::string::npos) << "Escape closed the panel";
}
