/*
 * Feeds script text to the parser and compares the commands that come back. One test walks through
 * accepted spellings, another feeds broken lines one at a time, and the last loads a path that
 * cannot be read. The parser answers through two out parameters: the command list on success, and
 * on failure an error text that has to name the line or the file.
 */
#include <gtest/gtest.h>

#include "host/desktop/Script.h"

using host::Script;
using host::ScriptCommand;
using T = ScriptCommand::Type;

TEST(Script, ParsesEveryCommand) {
    std::vector<ScriptCommand> c;
    std::string error;
    ASSERT_TRUE(
        Script::parse("# a comment\n"
                      "\n"
                      "wait 1.5\n"
                      "tap mHomeLayer/mCrosshair\n"
                      "tap 360,-20.5\n"
                      "  drag 100,200 300,400 0.25  \n"
                      "key back\n"
                      "key menu\n"
                      "key f11\n"
                      "wheel 360,600 -1.5\n"
                      "autoplay on\n"
                      "expect mSongLayer\n"
                      "wait-for mDownLoadLayer/mRetryBtn 20\n"
                      "screenshot home\n"
                      "screenshot done.png\n"
                      "dump-tree\n"
                      "quit\n",
                      c, error))
        << error;
    // Seventeen lines give fifteen commands, since the comment and the blank line yield none; the
    // indices follow the script's order.
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0].type, T::Wait);
    EXPECT_FLOAT_EQ(c[0].seconds, 1.5f);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].type, T::TapNode);
    EXPECT_EQ(c[1].text, "mHomeLayer/mCrosshair");
    EXPECT_EQ(c[2].type, T::TapPoint);
    EXPECT_FLOAT_EQ(c[2].from.y, -20.5f);
    EXPECT_EQ(c[3].type, T::Drag);
    EXPECT_FLOAT_EQ(c[3].to.x, 300);
    EXPECT_FLOAT_EQ(c[3].seconds, 0.25f);
    EXPECT_EQ(c[4].keyCode, 6);
    EXPECT_EQ(c[5].keyCode, 18);
    EXPECT_EQ(c[6].keyCode, host::kKeyF11);
    EXPECT_EQ(c[7].type, T::Wheel);
    EXPECT_FLOAT_EQ(c[7].from.x, 360);
    // A wheel command carries its notches in seconds, and they may be negative.
    EXPECT_FLOAT_EQ(c[7].seconds, -1.5f);
    EXPECT_TRUE(c[8].on);
    EXPECT_EQ(c[9].type, T::Expect);
    EXPECT_EQ(c[10].type, T::WaitFor);
    EXPECT_EQ(c[10].text, "mDownLoadLayer/mRetryBtn");
    EXPECT_FLOAT_EQ(c[10].seconds, 20);
    // A bare name gains the .png ending; done.png does not get a second one.
    EXPECT_EQ(c[11].text, "home.png");
    EXPECT_EQ(c[12].text, "done.png");
    EXPECT_EQ(c[13].type, T::DumpTree);
    EXPECT_EQ(c[14].type, T::Quit);
}

TEST(Script, BadLinesAreNamedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Several of these, such as nan, inf, 1e3 and 0x10, are numbers to strtod, so the parser has
    // to be stricter than that. A day has 86400 seconds, which makes 86401 the first whole number
    // over the limit.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"wait", "\"wait\" takes"},
        {"wait soon", "bad number of seconds"},
        {"wait -1", "bad number of seconds"},
        {"wait nan", "bad number of seconds"},
        {"wait 86401", "longer than a day"},
        {"wait 0x10", "bad number of seconds"},
        {"wait 1e3", "bad number of seconds"},
        {"wait inf", "bad number of seconds"},
        {"wait 1.2.3", "bad number of seconds"},
        {"drag 1,2 3,4 86401", "longer than a day"},
        {"drag 1,2 3,4 0x10", "bad number of seconds"},
        {"tap 0x10,5", "bad point"},
        {"tap 10,", "bad point"},
        {"tap a,b", "bad point"},
        {"tap /mLayer", "bad node path"},
        {"tap mA//mB", "bad node path"},
        {"tap one two", "\"tap\" takes"},
        {"drag 1,2 3,4", "\"drag\" takes"},
        {"drag 1,2 3;4 1", "bad point"},
        {"key home", "unknown key"},
        {"wheel 360,600", "\"wheel\" takes"},
        {"wheel 360;600 1", "bad point"},
        {"wheel 360,600 lots", "bad number of notches"},
        {"wait-for mA", "\"wait-for\" takes"},
        {"wait-for mA//mB 3", "bad node path"},
        {"wait-for mA soon", "bad number of seconds"},
        {"autoplay maybe", "\"autoplay\" takes"},
        {"screenshot ../up", "plain file name"},
        {"screenshot a/b", "plain file name"},
        {"quit now", "no arguments"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(Script::parse(std::string("wait 1\n\n") + c.line + "\nquit\n", commands, error)) << c.line;
        // rfind from position 0 matches only at the very start, so the error must begin with the
        // bad line's own number.
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
        // The good "wait 1" before the bad line is dropped too: a failed parse hands back no half
        // script.
        EXPECT_TRUE(commands.empty());
    }
}

TEST(Script, UnreadableFileIsNamed) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(Script::load("/nonexistent/run.script", commands, error));
    EXPECT_NE(error.find("/nonexistent/run.script"), std::string::npos);
}
