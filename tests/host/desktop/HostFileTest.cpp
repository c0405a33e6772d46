// The host reads only regular files, and only up to a cap: a folder, a device, a pipe or a huge file given
// where a file belongs is a clear refusal, never an empty file, a hang or an exhausted memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "host/desktop/HostFile.h"
#include "host/desktop/ServicesHost.h"
#include "tests/engine/TempDir.h"

using host::HostFile;

namespace {

TEST(HostFile, OnlyRegularFilesWithinTheCapAreRead) {
    TempDir dir;
    dir.write("small.txt", "wait 1\n");
    dir.write("big.txt", std::string(2000, 'x'));
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::string path;
        HostFile::Result result;
        const char* says;
    } cases[] = {
        {dir / "small.txt", HostFile::Result::Read, ""},
        {dir / "missing.txt", HostFile::Result::Missing, "there is no file"},
        {dir / "folder", HostFile::Result::Refused, "is a folder"},
        {dir / "pipe", HostFile::Result::Refused, "not a regular file"},
        {"/dev/zero", HostFile::Result::Refused, "not a regular file"},
        {"/dev/urandom", HostFile::Result::Refused, "not a regular file"},
        {dir / "big.txt", HostFile::Result::Refused, "is larger than"},
    };
    for (const Case& c : cases) {
        std::string bytes = "left over", error;
        EXPECT_EQ(HostFile::read(c.path, bytes, error, 1000), c.result) << c.path;
        if (c.result == HostFile::Result::Read) {
            EXPECT_EQ(bytes, "wait 1\n");
            continue;
        }
        EXPECT_TRUE(bytes.empty()) << c.path;
        EXPECT_NE(error.find("\"" + c.path + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(HostFile, ARemoteConfigurationThatIsNoFileIsLeftEmpty) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "remote-config.conf").c_str(), 0600), 0);
    EXPECT_TRUE(host::ServicesHost::readRemoteConfig(dir / "remote-config.conf").empty());
    EXPECT_TRUE(host::ServicesHost::readRemoteConfig("/dev/zero").empty());
}

}  // namespace
