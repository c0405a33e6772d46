// The page has no symbol lookup: the web host calls the game's entry points through a table made from the
// game's headers at build time. An entry the game defines but the table misses would never be called in
// the browser, and the desktop would not notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/engine/TempDir.h"

namespace {

std::set<std::string> matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
    return found;
}

TEST(GameEntryTable, HoldsEveryEntryPointTheGameDefines) {
    TempDir dir;
    const std::string table = dir / "GameEntryTable.inc";
    const std::string command = "cmake -DGAME=" KORVANE_SOURCE_DIR "/game -DOUT=" + table +
                                " -P " KORVANE_SOURCE_DIR "/host/web/GameEntryTable.cmake";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::set<std::string> listed =
        matches(TempDir::read(table), std::regex(R"(KORVANE_GAME_ENTRY\((Java_cn_vantoral_toolkit_\w+)\))"));

    std::set<std::string> defined;
    const std::regex definition(R"((?:^|\n)void (Java_cn_vantoral_toolkit_\w+)\([^;]*?\)\s*\{)");
    for (const auto& file : std::filesystem::recursive_directory_iterator(KORVANE_SOURCE_DIR "/game")) {
        if (file.path().extension() != ".cpp") continue;
        std::set<std::string> here = matches(TempDir::read(file.path().string()), definition);
        defined.insert(here.begin(), here.end());
    }
    EXPECT_GT(defined.size(), 20u) << "the game's definitions were not found";
    EXPECT_EQ(listed, defined);
}

}  // namespace
