// The language choice through the real program and its --script driver: open the settings, open the
// language list, pick German, back out; a restart of the program then shows the song list in German.
#include <gtest/gtest.h>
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

/// Runs the program on `script` with its data folder in `dir`, so that runs in one folder follow each other
/// as launches of one installed game.
Outcome korvane(const TempDir& dir, const std::string& script) {
    dir.write("run.script", script);
    std::string command = "cd '" + dir.path() +
                          "' && KORVANE_ADS_MODE=instant timeout -k 5 120 '" KORVANE_BINARY_DIR
                          "/korvane' --headless --fixed-step --seed 7 --data-dir data --script run.script "
                          "> out.txt 2> err.txt";
    int status = std::system(command.c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = TempDir::read(dir / "out.txt");
    run.err = TempDir::read(dir / "err.txt");
    return run;
}

/// "tap X,Y" at the world centre of the label showing `text` (the first one in the dump).
std::string tapOnText(const std::string& dump, const std::string& text) {
    size_t at = dump.find("text=\"" + text + "\"");
    if (at == std::string::npos) return "";
    size_t line = dump.rfind('\n', at);
    float x = 0, y = 0;
    if (std::sscanf(dump.c_str() + dump.find("at=(", line), "at=(%f,%f)", &x, &y) != 2) return "";
    return "tap " + std::to_string(x) + "," + std::to_string(y) + "\n";
}

/// The text of the first label named `name` in the dump.
std::string textOf(const std::string& dump, const std::string& name) {
    size_t at = dump.find("\"" + name + "\" tag=");
    if (at == std::string::npos) return "(no " + name + ")";
    size_t from = dump.find("text=\"", at), end = dump.find('\n', at);
    if (from == std::string::npos || from > end) return "(no text)";
    from += 6;
    return dump.substr(from, dump.find('"', from) - from);
}

// The splash is over after 3 s; the song list is up by 4 s.
const std::string kOpenList =
    "wait 4\ntap setBtn\nwait 0.5\ntap SettingLayer/mScrollView/mRows/mLanguageItem\nwait 0.5\n"
    "expect SettingLayer/mLanguageLayer\n";

TEST(LanguageScript, APickedLanguageRelabelsTheGameAndSurvivesARestart) {
    TempDir dir;
    {
        // A player who has played before: the home scene opens on the song list, not on a first run.
        engine::UserDefault::setDatabasePath(dir / "data/UserDefault.sqlite");
        engine::UserDefault::getInstance()->setBoolForKey("mFirstGame", false);
        engine::UserDefault::getInstance()->setIntegerForKey("game_lang", 0);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDatabasePath("");
    }

    Outcome look = korvane(dir, kOpenList + "dump-tree\nquit\n");
    ASSERT_EQ(look.code, 0) << look.err;
    EXPECT_EQ(textOf(look.out, "mPlayLabel"), "Play");
    const std::string tapGerman = tapOnText(look.out, "Deutsch");
    ASSERT_FALSE(tapGerman.empty()) << "the list shows German\n" << look.out;

    Outcome pick = korvane(dir, kOpenList + tapGerman +
                                    "wait 0.5\ndump-tree\ntap SettingLayer/mLanguageLayer/mBackBtn\nwait 0.5\n"
                                    "tap SettingLayer/mBackBtn\nwait 0.5\ndump-tree\nquit\n");
    ASSERT_EQ(pick.code, 0) << pick.err;
    const size_t second = pick.out.rfind("HomeScene \"");
    ASSERT_NE(second, std::string::npos);
    const std::string inList = pick.out.substr(0, second), backHome = pick.out.substr(second);
    EXPECT_EQ(textOf(inList, "mTitleLabel"), "Sprache") << "the list's own title follows at once";
    EXPECT_EQ(textOf(inList, "mPlayLabel"), "Start") << "so does the song list under the settings";
    EXPECT_EQ(backHome.find("SettingLayer"), std::string::npos) << "both pages are closed";
    EXPECT_EQ(textOf(backHome, "mPlayLabel"), "Start");

    Outcome restart = korvane(dir, "wait 4\ndump-tree\nquit\n");
    ASSERT_EQ(restart.code, 0) << restart.err;
    EXPECT_EQ(textOf(restart.out, "mPlayLabel"), "Start") << "the song list comes up in German";
    EXPECT_NE(restart.out.find("text=\"Titel\""), std::string::npos) << "and so do its tabs";
}

}  // namespace
