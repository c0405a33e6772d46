/*
 * Checks that a picture is copied into a folder chosen by the environment and created on demand,
 * that its name cannot lead out of that folder, and that a missing source leaves no file behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/desktop/PhotoLibrary.h"
#include "tests/engine/TempDir.h"

using host::PhotoLibrary;

TEST(PhotoLibrary, CopiesIntoThePicturesFolderMadeOnDemand) {
    TempDir dir;
    std::string source = dir.write("shot.png", "\x89PNG picture bytes");
    EnvGuard env;
    env.set("XDG_PICTURES_DIR", (dir / "Pictures/Korvane").c_str());
    EXPECT_EQ(PhotoLibrary::picturesFolder(), dir / "Pictures/Korvane");
    ASSERT_TRUE(PhotoLibrary::copyToPhoto(source, "result.png"));
    EXPECT_EQ(TempDir::read(dir / "Pictures/Korvane/result.png"), "\x89PNG picture bytes");
    env.set("XDG_PICTURES_DIR", nullptr);
    env.set("HOME", dir.path().c_str());
    // Without XDG_PICTURES_DIR the folder is Pictures under HOME.
    EXPECT_EQ(PhotoLibrary::picturesFolder(), dir / "Pictures");
}

TEST(PhotoLibrary, NamesThatWouldLeaveTheFolderAreRefused) {
    TempDir dir;
    std::string source = dir.write("shot.png", "bytes");
    const char* names[] = {"../escaped.png", "sub/inner.png", "/tmp/absolute.png", "..", ".", ""};
    for (const char* name : names) {
        EXPECT_FALSE(PhotoLibrary::copyToFolder(source, dir / "Pictures", name)) << name;
    }
    // access gives 0 for an existing file, so any other result shows that nothing landed beside
    // Pictures.
    EXPECT_NE(access((dir / "escaped.png").c_str(), F_OK), 0);
    // Two leading dots alone do not make a path upwards; this is one plain file name.
    EXPECT_TRUE(PhotoLibrary::copyToFolder(source, dir / "Pictures", "..hidden-but-inside.png"));
}

TEST(PhotoLibrary, MissingSourceCopiesNothing) {
    TempDir dir;
    EXPECT_FALSE(PhotoLibrary::copyToFolder(dir / "none.png", dir / "Pictures", "none.png"));
    EXPECT_NE(access((dir / "Pictures/none.png").c_str(), F_OK), 0);
}
