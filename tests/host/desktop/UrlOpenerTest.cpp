/*
 * Checks which addresses may be opened and how the opener program is started. For open(), small
 * shell scripts take the place of the real opener, and the files they leave show whether they ran
 * and with what arguments. The opener may still be running when open() returns, so the tests wait
 * before they look.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/desktop/UrlOpener.h"
#include "tests/engine/TempDir.h"

using host::UrlOpener;

TEST(UrlOpener, OnlyHttpAndHttpsAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8470/help", true},
        {"HTTPS://127.0.0.1/a?b=c#d", true},
        {"https://127.0.0.1/$(touch${IFS}x);rm", true},  // odd but harmless: it is never seen by a shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://", false},
        {"http:///no-host", false},
        {"http://a b/", false},
        {"http://a/\nb", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::isOpenable(c.url), c.openable) << c.url;
}

// A stand-in opener records its arguments: the address arrives as one argument, verbatim, with no shell
// in between to act on what it contains.
TEST(UrlOpener, StartsTheOpenerWithTheAddressAsItsOneArgument) {
    TempDir dir;
    std::string record = dir / "args";
    // Writes the number of arguments and then each argument, all followed by a bar, so a single
    // address gives "1|address|".
    std::string opener = dir.write("fake-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + record + "\"\n");
    chmod(opener.c_str(), 0755);
    std::string trap = "http://127.0.0.1/$(touch${IFS}" + dir.path() + "/pwned)";
    ASSERT_TRUE(UrlOpener::open(trap, opener));
    // Waits up to 200 * 10 ms = 2 s for the record to appear.
    for (int i = 0; i < 200 && access(record.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the file before printf fills it, so its being there does not yet mean the
    // text is complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TempDir::read(record), "1|" + trap + "|");
    EXPECT_NE(access((dir / "pwned").c_str(), F_OK), 0) << "the address must not be run by a shell";
}

TEST(UrlOpener, RefusedAddressStartsNothing) {
    TempDir dir;
    std::string opener = dir.write("fake-open", "#!/bin/sh\ntouch \"" + dir.path() + "/ran\"\n");
    chmod(opener.c_str(), 0755);
    EXPECT_FALSE(UrlOpener::open("file:///etc/passwd", opener));
    // There is no event to wait for when nothing should happen; this gives a wrongly started
    // opener time to leave its mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(access((dir / "ran").c_str(), F_OK), 0);
    EXPECT_FALSE(UrlOpener::open("http://127.0.0.1/", dir / "no-such-opener")) << "a missing opener is reported";
}
