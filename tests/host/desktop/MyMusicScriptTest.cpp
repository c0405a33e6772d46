// My music through the real program, headless, in real time (the chooser and the import run on threads of
// their own): "Add music" asks the configured chooser, whose answer opens the import panel; a file dropped
// on the window does the same; Escape closes the panel.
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

Outcome korvane(const TempDir& dir, const std::string& script, const std::string& chooser) {
    dir.write("run.script", script + "quit\n");
    std::string command = "cd '" + dir.path() + "' && KORVANE_MUSIC_CHOOSER='" + chooser +
                          "' timeout -k 5 120 '" KORVANE_BINARY_DIR
                          "/korvane' --headless --seed 7 --data-dir data --script run.script > out.txt 2> err.txt";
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

const char* kOpenTab = "wait 2\ntap mSongLayer/mSongsTypeNode/MyMusic\nwait 0.5\n";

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

    Outcome chosen = korvane(dir,
                             std::string(kOpenTab) + "tap " + add +
                                 "\nwait-for mImportPanel 10\ndump-tree\nkey escape\nwait 0.5\ndump-tree\n",
                             chooser);
    ASSERT_EQ(chosen.code, 0) << chosen.err;
    const size_t second = chosen.out.find("HomeScene", chosen.out.find("mImportPanel"));
    EXPECT_NE(chosen.out.find("text=\"My Song.ogg\""), std::string::npos) << "the panel names the chosen file";
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(chosen.out.find("mImportPanel", second), std::string::npos) << "Escape closed the panel";

    Outcome dropped =
        korvane(dir, "wait 2\ndrop " + dir.write("dropped.wav", "RIFF") + "\nwait-for mImportPanel 10\n", "none");
    EXPECT_EQ(dropped.code, 0) << dropped.err;

    // With no chooser, Add music tells the player to drop a file instead.
    Outcome hint = korvane(dir, std::string(kOpenTab) + "tap " + add + "\nwait 0.3\ndump-tree\n", "none");
    ASSERT_EQ(hint.code, 0) << hint.err;
    EXPECT_NE(hint.out.find("Drag a music file onto the window"), std::string::npos);
}
