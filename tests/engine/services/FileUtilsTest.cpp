/*
 * Checks how FileUtils finds files, chooses its writable folder and passes loaded data through a
 * decode hook. Each test works on a new FileUtils instance and files in its own temporary folder.
 * Names are resolved through the search paths first; the bytes read then go to the hook if the
 * file's extension has a key. The hook used here and scramble() are inverses, so a test can store
 * a scrambled file and expect the plain one back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/base/GlobalState.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"

using engine::FileUtils;

namespace {

const char kMarker[] = "dataencrypto";
// The 12 characters of kMarker without the terminating zero that the array also holds.
const size_t kMarkerSize = 12;

// Behaves as the game's decode hook does: a trailing marker means XORed with the key's low byte.
void markerDecode(const std::string&, unsigned char* data, uint32_t* size, int key) {
    // The length test has to come first: with fewer than 12 bytes, data + *size - kMarkerSize
    // would point before the buffer.
    if (*size < kMarkerSize || std::memcmp(data + *size - kMarkerSize, kMarker, kMarkerSize) != 0) return;
    *size -= static_cast<uint32_t>(kMarkerSize);
    // *size has already lost the marker, so the loop touches the content only.
    for (uint32_t i = 0; i < *size; ++i) data[i] ^= static_cast<unsigned char>(key & 0xff);
}

std::string scramble(const std::string& plain, int key) {
    std::string out = plain;
    // XOR with the same byte undoes itself, which is why markerDecode() can use the same
    // operation. The marker is appended afterwards and stays readable.
    for (char& c : out) c = static_cast<char>(c ^ (key & 0xff));
    return out + kMarker;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance is a singleton; replacing it drops the search paths, hook and keys that
        // another test may have set.
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
    }
    void TearDown() override { engine::GlobalState::shutdown(); }

    TempDir dir;
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    dir.write("a/both.txt", "a");
    dir.write("b/both.txt", "b");
    dir.write("b/only-b.txt", "b");
    files->setSearchPaths({dir / "a", dir / "b"});

    EXPECT_EQ(files->fullPathForFilename("both.txt"), dir / "a/both.txt");
    EXPECT_EQ(files->fullPathForFilename("only-b.txt"), dir / "b/only-b.txt");
    EXPECT_EQ(files->fullPathForFilename("nowhere.txt"), "");

    // With true the path goes to the front, even though b is in the list already. That turns the
    // answer for both.txt from a's file to b's.
    files->addSearchPath(dir / "b", true);
    // Search paths are kept with a closing slash, whether or not the caller gave one.
    EXPECT_EQ(files->getSearchPaths().front(), dir / "b/");
    EXPECT_EQ(files->getStringFromFile("both.txt"), "b");
}

TEST_F(FileUtilsTest, RelativeSearchPathsLieUnderTheResourceRootWhichIsSearchedLast) {
    dir.write("res/hd/pic.png", "hd");
    dir.write("res/sd/pic.png", "sd");
    dir.write("res/pic.png", "root");
    dir.write("res/other.png", "root");
    files->setDefaultResourceRootPath(dir / "res");
    // pic.png exists in sd, in hd and in the root itself, so the result shows the order; other.png
    // exists only in the root and shows that the root is still searched.
    files->setSearchPaths({"sd", "hd"});

    EXPECT_EQ(files->fullPathForFilename("pic.png"), dir / "res/sd/pic.png");
    EXPECT_EQ(files->fullPathForFilename("other.png"), dir / "res/other.png");
}

TEST_F(FileUtilsTest, AbsoluteNamesPassThroughWhenTheyExist) {
    std::string full = dir.write("abs.txt", "x");
    files->setSearchPaths({dir / "elsewhere"});
    EXPECT_EQ(files->fullPathForFilename(full), full);
    EXPECT_EQ(files->fullPathForFilename(dir / "missing.txt"), "");
    EXPECT_TRUE(files->isFileExist(full));
    // A folder is not a file here, although something does exist at that path.
    EXPECT_FALSE(files->isFileExist(dir.path()));
    EXPECT_TRUE(files->isDirectoryExist(dir.path()));
}

TEST_F(FileUtilsTest, MissingFilesReadEmpty) {
    files->setSearchPaths({dir.path()});
    EXPECT_TRUE(files->getDataFromFile("missing.bin").empty());
    EXPECT_EQ(files->getStringFromFile("missing.txt"), "");
    // -1 cannot be mistaken for the size of a real file.
    EXPECT_EQ(files->getFileSize("missing.txt"), -1);
}

TEST_F(FileUtilsTest, WritablePathFollowsTheSettingThenTheEnvironment) {
    // For the three variables, nullptr means not set at all, which is a different case from set
    // but empty. Other texts name a folder inside the temporary one.
    struct Case {
        const char* name;
        bool setExplicitly;
        const char* dataDir;
        const char* xdg;
        const char* home;
        std::string expected;  // relative to the temporary folder
    };
    const Case cases[] = {
        {"set explicitly beats the environment", true, "env", "xdg", "home", "explicit/"},
        {"KORVANE_DATA_DIR", false, "env", "xdg", "home", "env/"},
        {"empty KORVANE_DATA_DIR counts as unset", false, "", "xdg", "home", "xdg/korvane/"},
        {"XDG_DATA_HOME", false, nullptr, "xdg", "home", "xdg/korvane/"},
        {"HOME", false, nullptr, nullptr, "home", "home/.local/share/korvane/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard env;
        // An empty value has to stay empty; joined to the temporary folder it would turn into a
        // real path.
        auto inDir = [&](const char* v) { return v && *v ? dir / v : std::string(v ? v : ""); };
        // The strings need names because env.set() below is given pointers into them.
        std::string dataDir = inDir(c.dataDir), xdg = inDir(c.xdg), home = inDir(c.home);
        env.set("KORVANE_DATA_DIR", c.dataDir ? dataDir.c_str() : nullptr);
        env.set("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
        env.set("HOME", c.home ? home.c_str() : nullptr);
        // The instance is replaced after the environment is ready, so a folder settled on in the
        // previous case cannot answer for this one.
        FileUtils::destroyInstance();
        FileUtils* fresh = FileUtils::getInstance();
        if (c.setExplicitly) fresh->setWritablePath(dir / "explicit");

        std::string expected = dir / c.expected;
        EXPECT_EQ(fresh->getWritablePath(), expected);
        // The test itself does not make the folder, so it must exist as a result of the calls
        // above.
        EXPECT_TRUE(std::filesystem::is_directory(expected));
    }
}

// The path is read between the two settings on purpose: an answer that was kept from the first
// read would show up in the second.
TEST_F(FileUtilsTest, SettingTheWritablePathLaterReplacesTheOneInUse) {
    files->setWritablePath(dir / "first");
    EXPECT_EQ(files->getWritablePath(), dir / "first/");
    files->setWritablePath(dir / "second/");
    EXPECT_EQ(files->getWritablePath(), dir / "second/");
}

// The data-decode hook: only files whose extension has a key go through it; it unscrambles those that
// end in the marker and leaves everything else as it was.
TEST_F(FileUtilsTest, DecodeHookUnscramblesMarkedFilesOfKeyedExtensionsOnly) {
    const int pngKey = 0x5a3c;
    // 0x7712343c & 0xff and 0x5a3c & 0xff are both 0x3c, so marked.jpg can be scrambled with the
    // png key and still decode.
    const int jpgKey = 0x7712343c;  // only the low byte counts: the same as the png key
    // The explicit length carries the string past its embedded zero byte, where a plain literal
    // would end.
    const std::string picture("\x89PNG\r\n\x1a\n\0\xff body", 16);
    files->setSearchPaths({dir.path()});
    files->setDecodeHook(markerDecode);
    files->setDecodeKey("png", pngKey);
    files->setDecodeKey("jpg", jpgKey);

    struct Case {
        const char* name;
        std::string stored;
        std::string expected;
    };
    // The near misses matter most. marker-not-last.png has 13 bytes, and its last 12 are not the
    // marker; zero-in-marker.png has the right length but differs in the last byte;
    // dotted.png/no-extension has its dot in the folder name, which must not count as an
    // extension.
    const Case cases[] = {
        {"marked.png", scramble(picture, pngKey), picture},
        {"marked.jpg", scramble(picture, pngKey), picture},
        {"plain.png", picture, picture},
        {"only-marker.png", kMarker, ""},
        {"short.png", "dataenc", "dataenc"},
        {"marker-not-last.png", std::string(kMarker) + "x", std::string(kMarker) + "x"},
        {"zero-in-marker.png", std::string("dataencrypt\0", 12), std::string("dataencrypt\0", 12)},
        {"unkeyed.json", scramble(picture, pngKey), scramble(picture, pngKey)},
        {"dotted.png/no-extension", scramble(picture, pngKey), scramble(picture, pngKey)},
        {"empty.png", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.stored);
        std::vector<uint8_t> data = files->getDataFromFile(c.name);
        // Built from the range rather than a C string, so zero bytes are compared as well.
        EXPECT_EQ(std::string(data.begin(), data.end()), c.expected);
    }
    EXPECT_EQ(files->getStringFromFile("marked.png"), picture);
}

TEST_F(FileUtilsTest, WithoutAHookKeyedFilesComeBackAsStored) {
    files->setSearchPaths({dir.path()});
    files->setDecodeKey("png", 0x3c);
    std::string stored = scramble("picture", 0x3c);
    dir.write("marked.png", stored);
    EXPECT_EQ(files->getStringFromFile("marked.png"), stored);

    // The opposite half of the condition: now there is a hook but no key. Either one missing
    // leaves the bytes as stored.
    files->setDecodeHook(markerDecode);
    files->clearDecodeKeys();
    EXPECT_EQ(files->getStringFromFile("marked.png"), stored);
}

}  // namespace
